// The one error base of the Qt window's layers: zarn::UiError (a failure the window reports to its user
// and then carries on) on Qt's strings. The editor's refusal of a text too long, a save that failed and
// the window's own errors all derive from it; Message() is what the message box shows.
#pragma once

#include <QString>

#include "ZarnError.h"

class EUiError : public zarn::UiError {
public:
    explicit EUiError(const QString& message) : zarn::UiError(message.toStdString()) {}
    QString Message() const { return QString::fromUtf8(what()); }
};
