// "「" + subject + "」" + reason for the window's texts: the core's message helper on Qt's strings.
#pragma once

#include <QString>

#include "ZarnError.h"

inline QString QuotedMessage(const QString& subject, const QString& reason)
{
    return QString::fromStdString(zarn::QuotedMessage(subject.toStdString(), reason.toStdString()));
}
