// The dialogs that the settings dialog opens are its own windows, and go with it, as owned windows do on
// Windows: none is left on the screen, or holds on to what it was given, after its owner is gone.
#include "config/LogOptions.h"
#include "config/SettingsDialog.h"
#include "password/ChangePassword.h"
#include "support/AboutBox.h"
#include "tests/support/FakePlatform.h"
#include "ui_SettingsDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

namespace {

template <typename T> QPointer<T> Shown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = dynamic_cast<T*>(w); t && t->isVisible()) return t;
    return nullptr;
}

TEST(OwnedWindows, TheSubDialogsGoWithTheSettingsDialog) {
    fake::Installed f;
    for (int which = 0; which < 3; ++which) {
        auto settings = std::make_unique<SettingsDialog>();
        settings->openChangePassword = OpenChangePassword;
        settings->Open();
        settings->show();
        QPointer<QWidget> dialog;
        if (which == 0) {
            settings->ui().logOptionsButton->click();
            dialog = Shown<LogOptionsDialog>();
        } else if (which == 1) {
            settings->ui().changePasswordButton->setEnabled(true);
            settings->ui().changePasswordButton->click();
            dialog = Shown<ChangePasswordDialog>();
        } else {
            settings->ui().aboutButton->click();
            dialog = Shown<AboutBox>();
        }
        ASSERT_TRUE(dialog) << which;
        settings.reset();
        EXPECT_FALSE(dialog) << which << ": the dialog went with its owner";
    }
}

} // namespace
