#include "NotTextQuestion.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

#include "QuotedMessage.h"
#include "WindowText.h"
#include "ZarnNotText.h"

bool MayLoadAsText(const QString& path, const YesNoQuestion& ask)
{
    // The file's name in the form QFile opens it by.
    return !zarn::FileIsMostlyNotText(QFile::encodeName(path).toStdString()) ||
           ask(QuotedMessage(path, QStringLiteral("\n") + WindowText(zarn::window_texts::kNotTextQuestion)));
}

bool AskInABox(QWidget* parent, const QString& question)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), question,
                    QMessageBox::Yes | QMessageBox::No, parent);
    box.setObjectName(QStringLiteral("NotTextQuestion"));
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}
