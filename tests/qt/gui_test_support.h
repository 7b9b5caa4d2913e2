// Shared helpers of the window tests: a window on the real plug-ins with its message box and file
// dialogs replaced by recorders, and readers for the result list.
#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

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

inline QStringList Column(const QAbstractItemModel& model, int column)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row) {
        out << model.index(row, column).data().toString();
    }
    return out;
}
