#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>

// The test classes by name, for the runner in main.cpp. Each test file
// registers its class with REGISTER_UI_TEST at its end.
using UiTestFactory = std::function<std::unique_ptr<QObject>()>;

inline std::map<std::string, UiTestFactory> &uiTestClasses()
{
    static std::map<std::string, UiTestFactory> classes;
    return classes;
}

#define REGISTER_UI_TEST(Class)                                                                              \
    [[maybe_unused]] static const bool registered##Class =                                                   \
        (uiTestClasses().emplace(#Class, [] { return std::make_unique<Class>(); }), true)
