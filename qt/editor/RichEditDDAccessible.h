// What a screen reader sees of the input editor: an editable text with its caret, selection and
// characters, through Qt's accessibility interfaces. The editor installs the factory once, when the first
// editor is made; text changes and caret moves are announced by the editor itself (NotifyAccessibility).
#pragma once

// Makes Qt ask this file for the accessible interface of every TRichEditDD. Safe to call more than once.
void InstallRichEditAccessibility();
