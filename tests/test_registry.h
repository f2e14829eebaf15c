#pragma once
// Every test file of a folder is linked into one executable, and CTest runs each file's test class
// by name (the file's base name): one link per folder instead of one per file. A test file ends with
// one of the macros below where a stand-alone QtTest file would have QTEST_MAIN and its variants.
#include <QtTest/qtest.h>

#ifdef QT_WIDGETS_LIB
#include <QApplication>
#endif

namespace test_registry {

using Runner = int (*)(int argc, char** argv);

// Keyed by the base name of `sourceFile`; returns true so that it can initialise a static.
bool add(const char* sourceFile, Runner runner);

}  // namespace test_registry

// The body of QtTest's own main, under a name of this file's. The names carry the test class: in a
// unity build several test files share one translation unit, and one anonymous namespace.
#define MESTIVA_TEST_REGISTER(TestObject, ...)                    \
    namespace {                                                   \
    int runTestClass_##TestObject(int argc, char* argv[]) {       \
        QTest::Internal::callInitMain<TestObject>();              \
        __VA_ARGS__                                               \
        TestObject tc;                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                \
        return QTest::qExec(&tc, argc, argv);                     \
    }                                                             \
    [[maybe_unused]] const bool registered_##TestObject =         \
        test_registry::add(__FILE__, &runTestClass_##TestObject); \
    }

#define MESTIVA_TEST_APP(Application) \
    Application app(argc, argv);      \
    app.setAttribute(Qt::AA_Use96Dpi, true);

#define MESTIVA_TEST_MAIN(TestObject) MESTIVA_TEST_REGISTER(TestObject, MESTIVA_TEST_APP(QApplication))
#define MESTIVA_TEST_GUILESS_MAIN(TestObject) \
    MESTIVA_TEST_REGISTER(TestObject, MESTIVA_TEST_APP(QCoreApplication))
#define MESTIVA_TEST_APPLESS_MAIN(TestObject) MESTIVA_TEST_REGISTER(TestObject)
