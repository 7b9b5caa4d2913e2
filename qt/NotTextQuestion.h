// The question before a file that is mostly not text (a program, an image) is loaded as a list.
#pragma once

#include <QString>

#include <functional>
#include <string_view>

class QWidget;

// Asks a yes/no question (the text of the question); true for yes.
using YesNoQuestion = std::function<bool(const QString& question)>;

// Whether the file at path, whose bytes were read, may be loaded: yes without asking when its start is
// text, else what ask answers to "「path」" and the question on the next line. The bytes are those of the
// one read the load goes on with, so a file changed in between cannot slip past the question.
bool MayLoadAsText(const QString& path, std::string_view bytes, const YesNoQuestion& ask);

// The question in a modal box of parent: Yes and No, No the default and the answer to Escape.
bool AskInABox(QWidget* parent, const QString& question);
