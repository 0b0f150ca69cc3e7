// Which characters the page's edits take, as a table, and that the filters
// leave the edit's own keys (focus change, shortcuts) alone.
#include "OfflinePage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace pagetest;

TEST(KeyFilters, NumberAndTextKeysAsTheyAreTyped)
{
    struct Case {
        const char* hint;
        const char* before;
        char16_t typed;
        // NumberKeyPress rewrites the key in place; a kept value of 0 means the key is dropped.
        char16_t kept;  // 0: dropped
    };
    const std::vector<Case> number = {
        {"LOGMODE", "", u'7', u'7'},          {"LOGMODE", "", u',', u','},         {"LOGMODE", "", u'.', u'.'},
        {"LOGMODE", "", 8, 8},                {"LOGMODE", "", u'-', 0},            {"LOGMODE", "", u'+', 0},
        {"LOGMODE", "", u'a', 0},             {"LOGMODE", "", u' ', 0},            {"ANALOGRATEMIN", "", u'-', u'-'},
        {"ANALOGRATEMAX", "", u'+', u'+'},    {"ANALOGRATEMIN", "-5", u'-', 0},    {"ANALOGRATEMIN", "-5", u'+', 0},
        {"ANALOGRATEMIN", "5", 189, u'-'},    {"ANALOGRATEMIN", "-5", 189, 0},     {"ANALOGRATEMIN", "", u'x', 0},
        {"ANALOGRATEMIN", "-5", u'3', u'3'},
    };
    // The edits are reused across cases; each case first sets the text the filter sees as context.
    OfflinePage model({{"ANALOGOUTPUT", 1}, {"LOGMODE", 0}, {"ANALOGRATEMIN", 0}, {"ANALOGRATEMAX", 0}});
    // A sign is kept only on a range end whose text holds no sign yet. Key 189 becomes '-' there
    // and is dropped once a sign exists. Digits, both separators and key 8 pass on LOGMODE.
    for (const Case& c : number) {
        SCOPED_TRACE(std::string(c.hint) + " '" + c.before + "' " + std::to_string(c.typed));
        QLineEdit* edit = model.edit(c.hint);
        edit->setText(c.before);
        char16_t key = c.typed;
        model.page().NumberKeyPress(edit, key);
        EXPECT_EQ(key, c.kept);
    }
    const std::vector<std::pair<char16_t, char16_t>> text = {
        {u'A', u'A'}, {u' ', u' '}, {u'~', u'~'}, {8, 8}, {u'\u00e9', u' '}, {u'\u20ac', u' '}, {127, u' '}};
    for (const auto& [typed, kept] : text) {
        char16_t key = typed;
        model.page().TextKeyPress(key);
        EXPECT_EQ(key, kept) << int(typed);
    }
}

TEST(KeyFilters, TypedKeysReachTheEditThroughTheFilters)
{
    OfflinePage model({{"LOGMODE", 0}, {"TAGNAME", 0, false, true, 16}});
    model.page().show();
    QLineEdit* number = model.edit("LOGMODE");
    number->clear();
    QTest::keyClicks(number, "1a2-");
    EXPECT_EQ(number->text(), "12");
    QLineEdit* text = model.edit("TAGNAME");
    text->clear();
    for (const QChar typed : QString::fromUtf8("P\u00e9 1")) {
        // The key code is Key_unknown, so only the event's text carries the character. sendEvent
        // delivers it at once through the edit's filters.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(typed));
        QApplication::sendEvent(text, &press);
    }
    EXPECT_EQ(text->text(), "P  1");
    // A shortcut is no typed character: select-all works, it inserts nothing.
    QTest::keyClick(text, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(text->selectedText(), "P  1");
}
