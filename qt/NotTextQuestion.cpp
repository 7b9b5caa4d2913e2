/*
 * Decides whether a file may be loaded by testing a sample of its first bytes, and asks only when
 * that sample looks mostly not like text. The question goes through a callback, so the decision
 * itself needs no window.
 */
#include "NotTextQuestion.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

#include "QuotedMessage.h"
#include "WindowText.h"
#include "ZarnNotText.h"

bool MayLoadAsText(const QString& path, const YesNoQuestion& ask)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return true;
    }
    const QByteArray start = file.read(static_cast<qint64>(zarn::kNotTextSample));
    // The size passed on is what read() returned, which is less than the sample for a short file.
    if (!zarn::IsMostlyNotText(std::string_view(start.constData(), static_cast<std::size_t>(start.size())))) {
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
