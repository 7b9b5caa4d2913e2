// What a window lets through while a dictionary load pumps its events (WindowLoaderHost::PumpDuringLoad):
// the progress panel's cancel button and painting, nothing that could change the list or start another
// command in the middle of the load.
#pragma once

#include <QObject>
#include <functional>

class QAbstractButton;
class QWidget;

class TLoadInputGate : public QObject {
public:
    // window: the main window (closing it stops the load instead); cancel: the progress panel's
    // button; requestCancel: what Esc and the window's close do.
    TLoadInputGate(QWidget* window, QAbstractButton* cancel, std::function<void()> requestCancel);

    // The events that wait for this long, with the gate on the application (none longer: a pump is
    // taken about every 100 ms, between the reader's frames).
    void Pump();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ForTheButton(QObject* watched, QEvent* event) const;

    QWidget* FWindow;
    QAbstractButton* FCancel;
    std::function<void()> FRequestCancel;
};
