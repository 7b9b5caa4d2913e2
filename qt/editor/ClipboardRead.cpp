#include "ClipboardRead.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>

#ifdef ZARN_HAVE_XCB
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace {

// A read of an empty text that took this long was a transfer that gave up, not a copied empty text.
constexpr qint64 kGaveUpAfterMs = 1000;

#ifdef ZARN_HAVE_XCB
// Whether some program owns the X11 selection (an owner that did not answer leaves Qt with nothing).
// False off X11 and when the X server cannot be asked.
bool SelectionHasOwner(QClipboard::Mode mode)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
    if (connection == nullptr) {
        return false;
    }
    xcb_atom_t selection = 1;  // XA_PRIMARY
    if (mode == QClipboard::Clipboard) {
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, 9, "CLIPBOARD"), nullptr);
        if (atom == nullptr) {
            return false;
        }
        selection = atom->atom;
        std::free(atom);
        if (selection == XCB_ATOM_NONE) {
            return false;
        }
    }
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (owner == nullptr) {
        return false;
    }
    const bool owned = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}
#else
bool SelectionHasOwner(QClipboard::Mode)
{
    return false;
}
#endif

}  // namespace

TClipboardRead ReadClipboardText(QClipboard::Mode mode)
{
    QElapsedTimer took;
    took.start();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
    // What it offers is asked once: each question to an owner that does not answer costs Qt's whole wait.
    const QStringList formats = data != nullptr ? data->formats() : QStringList();
    if (formats.isEmpty()) {
        // Nothing offered although a program owns the clipboard: it did not answer in time.
        return {std::nullopt, SelectionHasOwner(mode)};
    }
    if (!data->hasText()) {
        return {};  // no text among what it offers (an image)
    }
    QString text = data->text();
    if (text.isEmpty() && took.elapsed() >= kGaveUpAfterMs) {
        return {std::nullopt, SelectionHasOwner(mode)};
    }
    return {std::move(text), false};
}
