#pragma once
// The sysop panel wired into Kelvane's main window TForm1: the panel's services are made from
// the window's own objects, the window's hooks (user panel refresh, notes, mail check, lock
// switches, instance-bus messages, tool-bar programs) call the panel, and the pictures the
// panel ships are copied into the data directory when missing there.
//
//   SysopPanelWiring wiring(form, {board, prompter, launcher, sounds, chooser, home, imagesDir});
//   form.show();
//
// The wiring must go before the window does (declare it after the window).

#include "kelvane/panel/PanelAdapters.h"
#include "kelvane/panel/QtPanelWindow.h"
#include "kelvane/panel/SysopPanel.h"

#include <memory>
#include <string>

class FileChooser;
class Launcher;
class Prompter;
class SoundPlayer;
class TForm1;
class WildcatServer;

struct SysopPanelParts
{
    WildcatServer& server;
    Prompter& prompter;
    Launcher& launcher;
    SoundPlayer& sounds;
    FileChooser& chooser;
    std::string programDir;        // Kelvane's home, with a trailing separator
    std::string shippedPictureDir; // where Mailbox.bmp, Mailboxf.bmp, KVDOS.ICO, BLANK.ICO ship
};

class SysopPanelWiring
{
public:
    SysopPanelWiring(TForm1& form, SysopPanelParts parts);
    ~SysopPanelWiring();
    SysopPanelWiring(const SysopPanelWiring&) = delete;
    SysopPanelWiring& operator=(const SysopPanelWiring&) = delete;

    SysopPanel& panel() { return *m_panel; }

private:
    DisplaySettings displaySettings() const;
    void applyDisplaySettings(const DisplaySettings& settings);

    TForm1& m_form;
    SysopPanelParts m_parts;
    std::unique_ptr<SetupFilePanelSetup> m_setup;
    std::unique_ptr<UserDataPanelStore> m_store;
    std::unique_ptr<QtPanelWindow> m_window;
    std::unique_ptr<SysopPanel> m_panel;
};
