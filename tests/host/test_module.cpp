// A stand-in application module for the engine layer's tests. Its page counts its paints and
// font changes in properties and shows the entry arguments joined by "|". Arguments that start
// with "--" steer it: "--page-after-ms=N" puts the page in N ms late, "--no-page" never does.
#include "uihost.h"

#include <QEvent>
#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>

namespace {

class CountingPage : public QLabel {
public:
    explicit CountingPage(const QString &text) : QLabel(text)
    {
        setObjectName("testPage");
        setProperty("paintCount", 0);
        setProperty("fontChanges", 0);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        setProperty("paintCount", property("paintCount").toInt() + 1);
        QLabel::paintEvent(event);
    }
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange)
            setProperty("fontChanges", property("fontChanges").toInt() + 1);
        QLabel::changeEvent(event);
    }
};

void putPage(QWidget *view, const QString &text)
{
    auto *layout = new QVBoxLayout(view);
    layout->addWidget(new CountingPage(text));
}

} // namespace

extern "C" __attribute__((visibility("default"))) void
uihost_app_main(const UihostAppContext *context)
{
    auto *view = static_cast<QWidget *>(context->view);
    QStringList shown;
    int delayMs = -1;
    bool page = true;
    for (int32_t i = 0; i < context->argumentCount; ++i) {
        const QString argument = QString::fromUtf8(context->arguments[i]);
        if (argument.startsWith("--page-after-ms="))
            delayMs = argument.section('=', 1).toInt();
        else if (argument == "--no-page")
            page = false;
        shown << argument;
    }
    const QString text = shown.join('|');
    if (!page)
        return;
    if (delayMs < 0)
        putPage(view, text);
    else
        QTimer::singleShot(delayMs, view, [view, text] { putPage(view, text); });
}
