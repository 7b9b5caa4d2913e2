// Shared helpers of the window tests: a window on the real plug-ins with its message box and file
// dialogs replaced by recorders, the same window shown and ready, files written and dropped, keys
// pressed, and readers for the result list.
#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <vector>

#include "ResultModel.h"
#include "zarn_tel_u.h"

struct RecordedWindow {
    std::unique_ptr<TForm1> form;
    QStringList messages;          // every text ShowMessage was given
    std::vector<QString> dialogs;  // object names of the file dialogs run
    QStringList dialogAnswer;      // what the next dialog returns (empty: cancelled)
    QStringList questions;         // every "not text, load it?" question asked
    bool loadNotText = false;      // the answer to them
};

// The window remembers settings between runs; a test's settings live in a folder of its own for the
// run of the test program, never among the user's. Returns that folder.
inline QString UseTemporarySettings()
{
    static QTemporaryDir dir;
    static const bool done = [] {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path() + QStringLiteral("/user"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.path() + QStringLiteral("/system"));
        return true;
    }();
    return done ? dir.path() : QString();
}

// A window over pluginDir (default: the built plug-ins), not shown, dictionaries not loaded yet.
inline std::unique_ptr<RecordedWindow> MakeWindow(std::filesystem::path pluginDir = ZARN_TEST_PLUGIN_DIR,
                                                  std::function<std::string(std::string_view)> version = {})
{
    UseTemporarySettings();
    auto w = std::make_unique<RecordedWindow>();
    w->form = std::make_unique<TForm1>(nullptr, TForm1Options{std::move(pluginDir), std::move(version)});
    RecordedWindow* raw = w.get();
    w->form->ShowMessage = [raw](const QString& text) { raw->messages << text; };
    w->form->AskToLoadNotText = [raw](const QString& question) {
        raw->questions << question;
        return raw->loadNotText;
    };
    w->form->RunFileDialog = [raw](QFileDialog& dialog) {
        raw->dialogs.push_back(dialog.objectName());
        return raw->dialogAnswer;
    };
    return w;
}

// A shown, active window over pluginDir (default: the built plug-ins), dictionaries loaded.
inline std::unique_ptr<RecordedWindow> ActiveWindow(std::filesystem::path pluginDir = ZARN_TEST_PLUGIN_DIR)
{
    auto w = MakeWindow(std::move(pluginDir));
    QSignalSpy loaded(w->form.get(), &TForm1::DictionariesLoaded);
    w->form->show();
    w->form->activateWindow();
    if (!QTest::qWaitForWindowActive(w->form.get()) || !(loaded.count() == 1 || loaded.wait(5000))) {
        qFatal("the window did not start");
    }
    return w;
}

inline QString WriteFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

// Drags the local files over target and lets them go there, as the platform delivers a drop; returns
// whether the drag was accepted.
inline bool DropFilesOn(QWidget* target, const QStringList& paths)
{
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    QMimeData data;
    data.setUrls(urls);
    const QPointF at(5, 5);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// A key press where the keyboard focus is.
inline void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    QVERIFY(target != nullptr);
    QTest::keyClick(target, key, modifiers);
}

inline QStringList Column(const QAbstractItemModel& model, int column)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        out << model.index(row, column).data().toString();
    }
    return out;
}
