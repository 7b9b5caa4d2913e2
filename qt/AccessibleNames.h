// What a screen reader hears for each control of the main window: a name (and a short description where
// the control shows more than its name), from the texts both windows share.
#pragma once

class QWidget;

// Names the controls of the built main window, found by their object names; a control the window does
// not have is passed over. Called once, when the window's construction is done.
void NameControlsForScreenReaders(QWidget& window);
