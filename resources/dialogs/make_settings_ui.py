#!/usr/bin/env python3
"""Writes SettingsDialog.ui from the settings dialog's design: positions in twips, 15 twips a pixel.

Writes beside this script, or into the folder given as its argument.
"""
import os
import sys
from xml.sax.saxutils import escape

TWIPS = 15
# name, class, text, (left, top, width, height) in twips, extra properties
CONTROLS = [
    ("pictureLabel", "QLabel", "There isn't a bitmap selected", (240, 120, 4815, 255), {"tag": "No 3d", "center": 1}),
    ("choosePictureButton", "QPushButton", "Choose Picture...", (240, 360, 4815, 375), {}),
    ("secondPictureLabel", "QLabel", "There isn't a second picture selected", (240, 840, 4815, 255),
     {"tag": "no 3d", "center": 1}),
    ("chooseSecondPictureButton", "QPushButton", "Choose Second Picture...", (240, 1080, 4815, 375), {}),
    ("soundLabel", "QLabel", "There isn't a sound file selected", (240, 1560, 4815, 255), {"tag": "no 3d", "center": 1}),
    ("chooseSoundButton", "QPushButton", "Choose Sound...", (240, 1800, 4815, 375), {}),
    ("defaultsBox", "platform::SSCheck", "Use the default pictures and sound (the neon face)", (240, 2280, 4815, 255), {}),
    ("muteBox", "platform::SSCheck", "Mute WAV", (240, 2760, 1215, 255), {}),
    ("speedBox", "QLineEdit", "1", (1680, 2760, 975, 285), {"maxLength": 2}),
    ("speedSpinner", "platform::SpinButton", None, (2400, 2760, 255, 285), {}),
    ("speedCaption", "QLabel", "Speed of animation (1 - 50)", (2760, 2760, 2415, 255), {}),
    ("secondsBox", "QLineEdit", "1", (240, 3120, 975, 285), {}),
    ("secondsSpinner", "platform::SpinButton", None, (960, 3120, 255, 285), {}),
    ("secondsCaption", "QLabel", "Seconds to wait  (1 to 60)", (1320, 3120, 2295, 255), {}),
    ("colourCaption", "QLabel", "Current colour:", (240, 3600, 2295, 255), {}),
    ("colourSwatch", "QLabel", "", (240, 3960, 2295, 855), {"swatch": 1}),
    ("chooseBackgroundPictureButton", "QPushButton", "Choose Background Picture", (2640, 3600, 2535, 495), {}),
    ("chooseBackgroundColourButton", "QPushButton", "Choose Background Colour", (2640, 4320, 2535, 495), {}),
    ("methodFrame", "platform::SSFrame", "Animation Method", (5400, 120, 3495, 1095), {"children": [
        ("horizontalOption", "platform::SSOption", "Horizontal", (120, 240, 1095, 375), {"checked": 1}),
        ("verticalOption", "platform::SSOption", "Vertical", (1920, 240, 1095, 375), {}),
        ("randomOption", "platform::SSOption", "Random", (120, 600, 975, 375), {}),
        ("bounceOption", "platform::SSOption", "Bounce", (1920, 600, 1095, 375), {}),
    ]}),
    ("musicFileLabel", "QLabel", "No file selected", (5400, 1320, 3495, 255), {}),
    ("musicFrame", "platform::SSFrame", "Background Music", (5400, 1680, 3495, 975), {"children": [
        ("midiOption", "platform::SSOption", "MIDI music", (120, 240, 1455, 255), {}),
        ("cdOption", "platform::SSOption", "CD Audio", (1920, 240, 1455, 255), {}),
        ("noneOption", "platform::SSOption", "None", (120, 600, 1335, 255), {"checked": 1}),
        ("wavOption", "platform::SSOption", "WAV", (1920, 600, 1095, 255), {}),
    ]}),
    ("musicFileButton", "QPushButton", "Choose the file for the above", (5400, 2760, 3495, 495), {}),
    ("ignoreMouseBox", "platform::SSCheck", "Ignore Mouse", (5400, 3360, 1695, 375), {}),
    ("ignoreKeyboardBox", "platform::SSCheck", "Ignore Keyboard", (7200, 3360, 1695, 375), {}),
    ("passwordProtectedBox", "platform::SSCheck", "Password protected", (5400, 3960, 2175, 375), {}),
    ("keepLogBox", "platform::SSCheck", "Keep Log", (7560, 3960, 1215, 375), {}),
    ("changePasswordButton", "QPushButton", "Change Password...", (5400, 4440, 1935, 375), {"disabled": 1}),
    ("logOptionsButton", "QPushButton", "Log options", (7560, 4440, 1335, 375), {}),
    ("okButton", "QPushButton", "OK", (120, 5040, 2775, 495), {"default": 1}),
    ("cancelButton", "QPushButton", "Cancel", (3120, 5040, 2775, 495), {}),
    ("aboutButton", "QPushButton", "About...", (6120, 5040, 2775, 495), {}),
    ("statusPanel", "platform::SSPanel", "Welcome!", (0, 5625, 9000, 375), {}),
]
TAB_ORDER = ["okButton", "cancelButton", "aboutButton", "choosePictureButton", "chooseSecondPictureButton",
             "chooseSoundButton", "defaultsBox", "muteBox", "speedBox", "secondsBox",
             "chooseBackgroundPictureButton", "chooseBackgroundColourButton", "horizontalOption", "verticalOption",
             "bounceOption", "midiOption", "cdOption", "noneOption", "wavOption", "musicFileButton",
             "ignoreMouseBox", "ignoreKeyboardBox", "passwordProtectedBox", "changePasswordButton", "randomOption",
             "keepLogBox", "logOptionsButton"]
HEADERS = {"platform::SSCheck": "QCheckBox", "platform::SSOption": "QRadioButton", "platform::SSFrame": "QGroupBox",
           "platform::SSPanel": "QLabel", "platform::SpinButton": "QWidget"}


def px(t):
    return round(t / TWIPS)


def widget(name, cls, text, geo, extra, indent):
    pad = " " * indent
    out = [f'{pad}<widget class="{cls}" name="{name}">']
    l, t, w, h = (px(v) for v in geo)
    out.append(f"{pad} <property name=\"geometry\"><rect><x>{l}</x><y>{t}</y><width>{w}</width>"
               f"<height>{h}</height></rect></property>")
    if text is not None:
        prop = "title" if cls == "platform::SSFrame" else "text"
        out.append(f"{pad} <property name=\"{prop}\"><string>{escape(text)}</string></property>")
    if "tag" in extra:
        out.append(f"{pad} <property name=\"tag\" stdset=\"0\"><string>{extra['tag']}</string></property>")
    if "center" in extra:
        out.append(f"{pad} <property name=\"alignment\"><set>Qt::AlignCenter</set></property>")
    if "maxLength" in extra:
        out.append(f"{pad} <property name=\"maxLength\"><number>{extra['maxLength']}</number></property>")
    if "checked" in extra:
        out.append(f"{pad} <property name=\"checked\"><bool>true</bool></property>")
    if "disabled" in extra:
        out.append(f"{pad} <property name=\"enabled\"><bool>false</bool></property>")
    if "default" in extra:
        out.append(f"{pad} <property name=\"default\"><bool>true</bool></property>")
    if "swatch" in extra:
        out.append(f"{pad} <property name=\"autoFillBackground\"><bool>true</bool></property>")
        out.append(f"{pad} <property name=\"wordWrap\"><bool>true</bool></property>")
    for child in extra.get("children", []):
        out += widget(*child, indent + 1)
    out.append(f"{pad}</widget>")
    return out


def main():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             "<!-- Made by make_settings_ui.py from the dialog's design (twips at 15 a pixel); edit that. -->",
             '<ui version="4.0">', " <class>SettingsDialog</class>",
             ' <widget class="QMainWindow" name="SettingsDialog">',
             "  <property name=\"windowTitle\"><string>Vemo's Screen Saver I</string></property>",
             '  <widget class="QWidget" name="client">']
    for c in CONTROLS:
        lines += widget(*c, 3)
    lines.append("  </widget>")
    lines += ['  <widget class="QMenuBar" name="menuBar">',
              '   <widget class="QMenu" name="fileMenu">',
              '    <property name="title"><string>&amp;File</string></property>',
              '    <addaction name="saveOptionsAction"/>', '    <addaction name="separator"/>',
              '    <addaction name="exitAction"/>', "   </widget>",
              '   <addaction name="fileMenu"/>', "  </widget>"]
    actions = [("saveOptionsAction", "&Save Options", "Ctrl+S"), ("exitAction", "E&xit", "Ctrl+X"),
               ("contentsAction", "&Contents", "Ctrl+F1"), ("searchAction", "&Search", "Shift+F1"),
               ("aboutAction", "&About...", "Shift+Ctrl+F1")]
    # A menu command's caption carries its key after a tab, as Windows menus spell it: shown whatever the
    # desktop's theme says about shortcuts in menus.
    for name, text, key in actions:
        lines += [f'  <action name="{name}">',
                  f"   <property name=\"text\"><string>{escape(text)}&#9;{key}</string></property>",
                  f"   <property name=\"shortcut\"><string>{key}</string></property>", "  </action>"]
    lines.append(" </widget>")
    lines.append(" <customwidgets>")
    for cls, base in HEADERS.items():
        lines.append(f"  <customwidget><class>{cls}</class><extends>{base}</extends>"
                     f"<header>platform/forms/{cls.split('::')[1]}.h</header></customwidget>")
    lines.append(" </customwidgets>")
    lines.append(" <tabstops>")
    lines += [f"  <tabstop>{t}</tabstop>" for t in TAB_ORDER]
    lines += [" </tabstops>", " <resources/>", " <connections/>", "</ui>", ""]
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(out, "SettingsDialog.ui"), "w") as f:
        f.write("\n".join(lines))


if __name__ == "__main__":
    main()
