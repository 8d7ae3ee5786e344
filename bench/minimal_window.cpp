// The yardstick of the start-up benchmark: the least a Qt Widgets program does to put a window of
// the main window's size with some text on the screen.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("minimal_window"));
    window.setFixedSize(646, 421);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Ein Fenster"), &window));
    window.show();
    return app.exec();
}
