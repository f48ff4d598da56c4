#include "UiTests.h"

#include "UiTestSupport.h"

class GridEditingTest : public QObject
{
    Q_OBJECT
};

std::unique_ptr<QObject> makeGridEditingTest()
{
    return std::make_unique<GridEditingTest>();
}

#include "GridEditingTest.moc"
