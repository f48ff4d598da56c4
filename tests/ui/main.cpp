#include <QApplication>
#include <QTest>

#include <cstdio>

#include "UiTests.h"

// Runs the one test class named by the first argument (every class without
// one); the remaining arguments go to Qt Test.
int main(int argc, char *argv[])
{
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication application(argc, argv);

    const std::map<std::string, UiTestFactory> &classes = uiTestClasses();
    const bool named = argc > 1 && argv[1][0] != '-';
    if (named && !classes.count(argv[1])) {
        std::fprintf(stderr, "no test class %s\n", argv[1]);
        return 2;
    }
    int status = 0;
    for (const auto &[name, make] : classes) {
        if (named && name != argv[1])
            continue;
        std::unique_ptr<QObject> test = make();
        status |= QTest::qExec(test.get(), named ? argc - 1 : argc, named ? argv + 1 : argv);
    }
    return status;
}
