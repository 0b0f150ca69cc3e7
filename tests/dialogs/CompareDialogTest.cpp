// The compare list with values longer than its columns: each value reads whole
// where the window has room, and is never lost where it has not.
#include "dialogs/WindowPlace.h"
#include "dialogs/CompareDialog.h"
#include "support/Screenshot.h"

#include <QAccessible>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

constexpr int kThisColumn = 3;
constexpr int kOtherColumn = 4;

const std::string kLongThis = "1234567.890123456789 pulses/US gallon (thousands)";
const std::string kLongOther = "0.000012345678901234 pulses/imperial gallon";

std::vector<configdiff::Difference> differences()
{
    return {
        {"Flow", "K-factor total", "KFACTTOTAL", kLongThis, kLongOther, configdiff::Difference::Side::Both},
        {"Flow", "Decimals", "KFACTTOTALDEC", "6", "3", configdiff::Difference::Side::Both},
    };
}

// The text a person gets by resting the mouse on a cell.
QString toolTipAt(QTreeWidget* table, int row, int column)
{
    QToolTip::hideText();
    const QRect cell = table->visualRect(table->model()->index(row, column));
    QHelpEvent help(QEvent::ToolTip, cell.center(), table->viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(table->viewport(), &help);
    return QToolTip::text();
}

// The text a screen reader is given for a cell.
QString accessibleTextOf(QTreeWidget* table, int row, int column)
{
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(table);
    QAccessibleTableInterface* cells = view ? view->tableInterface() : nullptr;
    QAccessibleInterface* cell = cells ? cells->cellAt(row, column) : nullptr;
    return cell ? cell->text(QAccessible::Name) : QString();
}

bool showsWhole(QTreeWidget* table, int row, int column)
{
    return table->columnWidth(column) >= table->sizeHintForIndex(table->model()->index(row, column)).width();
}

}  // namespace

TEST(CompareDialog, LongValuesReadWholeWhereThereIsRoomAndAreReachableWhereThereIsNot)
{
    const struct {
        int width;
        bool roomForAll;
        const char* picture;
    } cases[] = {{1100, true, "compare-long-values-wide"}, {560, false, "compare-long-values-narrow"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        dialogs::CompareDialog dialog(nullptr);
        dialog.resize(c.width, 320);
        dialog.showDifferences(differences(), "The window's configuration", "device.kvc", "device.kvc");
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QTreeWidget* table = dialog.table();
        testsupport::saveScreenshot(&dialog, c.picture);

        // Every column inside the window: nothing is pushed out of sight to the right.
        int total = 0;
        for (int column = 0; column < table->columnCount(); ++column) total += table->columnWidth(column);
        EXPECT_LE(total, table->viewport()->width());
        EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
        EXPECT_EQ(showsWhole(table, 0, kThisColumn), c.roomForAll);
        EXPECT_EQ(showsWhole(table, 0, kOtherColumn), c.roomForAll);
        // The short values keep the room they need.
        EXPECT_TRUE(showsWhole(table, 1, kThisColumn));
        // A value cut short loses its middle, so its number's start and its unit stay in sight.
        EXPECT_EQ(table->textElideMode(), Qt::ElideMiddle);
        for (const auto& [column, text] : {std::pair{kThisColumn, kLongThis}, std::pair{kOtherColumn, kLongOther}}) {
            EXPECT_EQ(toolTipAt(table, 0, column).toStdString(), text);
            EXPECT_EQ(accessibleTextOf(table, 0, column).toStdString(), text);
        }
    }
}

// Where the compare list opens next to the window it leads into, on a 1920 by 1040 work area.
TEST(BesideOwner, TheListOpensBesideTheWindowAndOnTheScreen)
{
    const QRect area(0, 40, 1920, 1040);
    struct Case {
        const char* what;
        QRect owner;
        QSize size;
        QRect expected;
    };
    const Case cases[] = {
        {"room on the right", QRect(100, 100, 900, 700), QSize(800, 480), QRect(1000, 100, 800, 480)},
        {"room only on the left", QRect(1000, 100, 900, 700), QSize(800, 480), QRect(200, 100, 800, 480)},
        {"no room on either side: the side with more, inside the screen", QRect(600, 100, 900, 700),
         QSize(800, 480), QRect(0, 100, 800, 480)},
        {"the window low on the screen: the list moves up into it", QRect(100, 900, 900, 700), QSize(800, 480),
         QRect(1000, 600, 800, 480)},
        {"the window off every screen: the list comes back", QRect(-3000, -2000, 900, 700), QSize(800, 480),
         QRect(0, 40, 800, 480)},
        {"a list larger than the screen is cut to it", QRect(100, 100, 900, 700), QSize(2500, 1500),
         QRect(0, 40, 1920, 1040)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = dialogs::besideRect(c.owner, c.size, area);
        EXPECT_EQ(placed, c.expected) << placed.x() << "," << placed.y() << " " << placed.width() << "x"
                                      << placed.height();
        EXPECT_TRUE(area.contains(placed));
    }
}
