#pragma once

#include <QObject>

#include <memory>

// One factory per test class, for the runner in main.cpp.
std::unique_ptr<QObject> makeAboutTest();
std::unique_ptr<QObject> makeMainWindowTest();
std::unique_ptr<QObject> makeListEditingTest();
std::unique_ptr<QObject> makeGridEditingTest();
std::unique_ptr<QObject> makeFileCommandsTest();
std::unique_ptr<QObject> makeRowCheckTest();
std::unique_ptr<QObject> makeSettingsTest();
std::unique_ptr<QObject> makeFileDialogsTest();
std::unique_ptr<QObject> makeUndoTest();
std::unique_ptr<QObject> makeOpenFromOutsideTest();
