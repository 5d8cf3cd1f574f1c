#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vorla条码标签打印软件10.1"));
    QMessageBox::information(nullptr, QStringLiteral("提示"),
                             QStringLiteral("登录功能尚未提供。"));
    return 0;
}
