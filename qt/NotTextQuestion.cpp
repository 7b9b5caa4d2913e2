/*
 * Decides from the start of a file's bytes whether loading it needs a question first; AskInABox
 * serves as the ask callback once its parent is bound.
 */
#include "NotTextQuestion.h"

#include <QApplication>
#include <QMessageBox>

#include "QuotedMessage.h"
#include "WindowText.h"
#include "ZarnNotText.h"

bool MayLoadAsText(const QString& path, std::string_view bytes, const YesNoQuestion& ask)
{
    // substr cuts the length to what is there, so a file shorter than the sample is judged whole.
    if (!zarn::IsMostlyNotText(bytes.substr(0, zarn::kNotTextSample))) {
        return true;
    }
    return ask(QuotedMessage(path, QStringLiteral("\n") + WindowText(zarn::window_texts::kNotTextQuestion)));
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
