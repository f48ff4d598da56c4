/*
 * Tests checkedSample without a window: the texts of one grid row go in, and either a
 * sampleDetails or a refusal message comes out. One test covers each outcome, and both take their
 * rows from tables. The helpers turn those tables' plain lists into the grid's row type and a
 * sample back into a list.
 */
#include "UiTests.h"

#include "SampleGrid.h"

#include <QTest>

#include <variant>

namespace {

using Fields = QList<qint64>;

SampleGrid::RowTexts row(const QStringList &cells)
{
    SampleGrid::RowTexts texts;
    // The copy does not check the size of its target, so a list must not be longer than RowTexts.
    // Each row below has seven cells.
    std::copy(cells.begin(), cells.end(), texts.begin());
    return texts;
}

// Widening the fields to one type lets a single QCOMPARE check them all, in column order.
Fields fieldsOf(const sampleDetails &s)
{
    return {s.sampleID, s.category, s.subID, s.loop, s.offset, s.startLoop, s.endLoop};
}

} // namespace

// The check of a committed row on its own: cells in the grid's column order
// (Sample ID, Category, SubID, Loop, Offset, Start Loop, EndLoop).
class RowCheckTest : public QObject {
    Q_OBJECT

private slots:
    void acceptedRowsGiveTheSample_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<Fields>("sample");
        QTest::newRow("each field in its place, offset 0")
            << QStringList{"41", "3", "4", "1", "0", "10", "20"} << Fields{41, 3, 4, 1, 0, 10, 20};
        // Outer blanks and a sign are allowed: "+1 " gives 1, and "-0" gives 0, which is within
        // range.
        QTest::newRow("blanks and signs")
            << QStringList{" 7", "+1 ", "0", "0", "0", " +0 ", "-0"} << Fields{7, 1, 0, 0, 0, 0, 0};
        QTest::newRow("each field at its largest")
            << QStringList{"2147483647", "255", "255", "65535", "0", "2147483647", "2147483647"}
            << Fields{2147483647, 255, 255, 65535, 0, 2147483647, 2147483647};
    }

    void acceptedRowsGiveTheSample()
    {
        QFETCH(QStringList, cells);
        QFETCH(Fields, sample);
        const std::variant<sampleDetails, QString> checked = checkedSample(row(cells));
        const auto *message = std::get_if<QString>(&checked);
        // Shows the refusal's own text on failure; std::get on the wrong alternative would throw
        // instead.
        QVERIFY2(!message, qPrintable(message ? *message : QString()));
        QCOMPARE(fieldsOf(std::get<sampleDetails>(checked)), sample);
    }

    void refusedRowsGiveTheMessage_data()
    {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("message");
        const QString notInteger = "Invalid value type. Integers expected.";
        QTest::newRow("hexadecimal") << QStringList{"0x10", "0", "0", "0", "0", "0", "0"} << notInteger;
        QTest::newRow("a fraction") << QStringList{"1", "0", "0", "0", "0", "0", "1.5"} << notInteger;
        // The 300 stands before the x, yet the type message wins, so all cells are read as
        // integers before any range is judged.
        QTest::newRow("a text anywhere wins over a value out of range")
            << QStringList{"1", "300", "0", "0", "0", "0", "x"} << notInteger;
        // SubID's 256 and Start Loop's -1 are both out of range; SubID comes first in column
        // order.
        QTest::newRow("the first value out of range is named")
            << QStringList{"1", "0", "256", "0", "0", "-1", "0"}
            << "Value out of range. SubID takes whole numbers from 0 to 255.";
        // One above the 65535 accepted as the largest Loop in the other test.
        QTest::newRow("loop above 16 bits")
            << QStringList{"1", "0", "0", "65536", "0", "0", "0"}
            << "Value out of range. Loop takes whole numbers from 0 to 65535.";
        QTest::newRow("negative sample ID")
            << QStringList{"-1", "0", "0", "0", "0", "0", "0"}
            << "Value out of range. Sample ID takes whole numbers from 0 to 2147483647.";
        QTest::newRow("negative end loop")
            << QStringList{"1", "0", "0", "0", "0", "0", "-7"}
            << "Value out of range. EndLoop takes whole numbers from 0 to 2147483647.";
    }

    void refusedRowsGiveTheMessage()
    {
        QFETCH(QStringList, cells);
        QFETCH(QString, message);
        const std::variant<sampleDetails, QString> checked = checkedSample(row(cells));
        QVERIFY(std::holds_alternative<QString>(checked));
        QCOMPARE(std::get<QString>(checked), message);
    }
};

REGISTER_UI_TEST(RowCheckTest);

#include "RowCheckTest.moc"
