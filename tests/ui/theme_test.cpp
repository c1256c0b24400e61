// The theme's fonts, loaded from a folder beside the program where the system lacks them, and its
// focus ring.
#include "theme.h"

#include "focus_ring_style.h"

#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace ktl;

TEST(ThemeFonts, AFolderOfFontsAddsItsFamiliesAndAMissingOneNothing)
{
    const QStringList families = loadFontsFrom(QStringLiteral(KTL_TEST_FONT_DIR));
    EXPECT_TRUE(families.contains(QStringLiteral("DejaVu Sans")))
        << families.join(", ").toStdString();
    EXPECT_TRUE(families.contains(QStringLiteral("DejaVu Sans Mono")))
        << families.join(", ").toStdString();
    EXPECT_TRUE(loadFontsFrom(QStringLiteral(KTL_TEST_FONT_DIR "/no-such-folder")).isEmpty());
}

// The focused button carries a ring in the highlight colour with a dark band inside it, on the
// accent button as on any other, and the ring grows with the font, so it stays plain at any DPI.
TEST(ThemeFocusRing, MarksOnlyTheFocusedButtonAtAnyFontSize)
{
    int smallRing = 0;
    for (const qreal points : {10.0, 30.0}) {
        for (const bool accent : {false, true}) {
            SCOPED_TRACE(std::to_string(points) + (accent ? " accent" : " plain"));
            QWidget window;
            QFont font = window.font();
            font.setPointSizeF(points);
            window.setFont(font);
            auto *layout = new QVBoxLayout(&window);
            auto *button = new QPushButton("Cancel");
            auto *other = new QPushButton("Other");
            layout->addWidget(button);
            layout->addWidget(other);
            if (accent)
                applyPrimaryStyle(button);
            window.show();
            window.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

            const int ring = FocusRingStyle::ringWidth(button->fontMetrics());
            if (points == 10.0)
                smallRing = ring;
            else
                EXPECT_GT(ring, smallRing);
            const QColor highlight = button->palette().color(QPalette::Highlight);
            const QColor dark = button->palette().color(QPalette::Window);
            button->setFocus();
            const QImage focused = button->grab().toImage();
            other->setFocus();
            const QImage unfocused = button->grab().toImage();
            const int y = focused.height() / 2;
            for (int x = 0; x < ring; ++x)
                EXPECT_EQ(focused.pixelColor(x, y), highlight) << x;
            EXPECT_EQ(focused.pixelColor(ring, y), dark);
            EXPECT_NE(unfocused.pixelColor(ring, y), dark);
        }
    }
}
