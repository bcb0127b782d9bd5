#include "config/SettingsDialog.h"

#include <QApplication>
#include <QWidget>

void ShowSettingsDialog() {
    // The dialog is 9000 x 6000 twips: 600 x 400 pixels at 15 twips a pixel. Closing it ends the program.
    auto* dialog =
        new QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                                 Qt::WindowMinimizeButtonHint | Qt::WindowTitleHint);
    dialog->setWindowTitle(QStringLiteral("Vemo's Screen Saver I"));
    dialog->setFixedSize(600, 400);
    dialog->setAutoFillBackground(true);
    QPalette p = dialog->palette();
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    dialog->setPalette(p);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QObject::destroyed, qApp, &QApplication::quit);
    dialog->show();
}
