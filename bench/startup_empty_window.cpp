// The start-up benchmark's baseline: the least a Qt Widgets program shows, a window of the given
// size ("1100x900") with one line of text, so that its first paint can be seen.
#include <QApplication>
#include <QLabel>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList size =
        QString::fromLocal8Bit(argc > 1 ? argv[1] : "1100x900").split(QLatin1Char('x'));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Empty window"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Empty window")));
    window.resize(size.value(0).toInt(), size.value(1).toInt());
    window.show();
    return QApplication::exec();
}
