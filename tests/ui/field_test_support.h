// Helpers shared by the field editor tests: finding an editor's parts and reading what it shows.
#pragma once

#include "qt_printers.h"

#include <QClipboard>
#include <QColor>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace ktl::test {

inline QLineEdit *fieldOf(const QWidget *editor)
{
    auto *field = editor->findChild<QLineEdit *>(QStringLiteral("field"));
    EXPECT_NE(field, nullptr);
    return field;
}

// The line under the field: a dialog's hint or error, an inline field's bounds.
inline QLabel *lineOf(const QWidget *editor)
{
    auto *line = editor->findChild<QLabel *>(QStringLiteral("line"));
    EXPECT_NE(line, nullptr);
    return line;
}

inline QPushButton *buttonOf(const QWidget *dialog, const char *name)
{
    auto *button = dialog->findChild<QPushButton *>(QString::fromLatin1(name));
    EXPECT_NE(button, nullptr);
    return button;
}

// The colour text is drawn in, as the widget's style reads it from its palette.
inline QColor textColourOf(const QWidget *widget)
{
    return widget->palette().color(QPalette::Active, QPalette::Text);
}

inline QColor windowTextColourOf(const QWidget *widget)
{
    return widget->palette().color(QPalette::Active, QPalette::WindowText);
}

inline bool hasLabel(const QWidget *parent, const QString &text)
{
    const auto labels = parent->findChildren<QLabel *>();
    return std::any_of(labels.begin(), labels.end(),
                       [&](const QLabel *label) { return label->text() == text; });
}

// Shows the editor's window and waits until it has the keyboard.
inline void showActive(QWidget *widget)
{
    widget->window()->show();
    widget->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget->window()));
}

// Replaces the whole text as a user would: select all, then type.
inline void retype(QLineEdit *field, const QString &text)
{
    field->selectAll();
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

inline void paste(QLineEdit *field, const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

inline const QColor kRed = QColor::fromRgb(0xFF, 0x00, 0x00);
inline const QColor kCyan = QColor::fromRgb(0x00, 0xD2, 0xFF);
inline const QColor kGreen = QColor::fromRgb(0x00, 0xFF, 0x00);
inline const QColor kGrey = QColor::fromRgb(0xCC, 0xCC, 0xCC);

} // namespace ktl::test
