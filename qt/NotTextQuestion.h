// The question before a file that is mostly not text (a program, an image) is loaded as a list.
#pragma once

#include <QString>

#include <functional>

class QWidget;

// Asks a yes/no question (the text of the question); true for yes.
using YesNoQuestion = std::function<bool(const QString& question)>;

// Whether the file at path may be loaded: yes without asking when its start is text (or cannot be read:
// the load itself reports that), else what ask answers to "「path」" and the question on the next line.
bool MayLoadAsText(const QString& path, const YesNoQuestion& ask);

// The question in a modal box of parent: Yes and No, No the default and the answer to Escape.
bool AskInABox(QWidget* parent, const QString& question);
