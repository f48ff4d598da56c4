#include "UiTests.h"

#include "UiTestSupport.h"

class ListEditingTest : public QObject {
    Q_OBJECT
};

std::unique_ptr<QObject> makeListEditingTest()
{
    return std::make_unique<ListEditingTest>();
}

#include "ListEditingTest.moc"
