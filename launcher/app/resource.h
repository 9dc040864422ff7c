// Resource and command ids of Kivstart.
#ifndef KIV_LAUNCHER_RESOURCE_H
#define KIV_LAUNCHER_RESOURCE_H

#define IDR_MAINFRAME 128            // title string "Kivstart"
#define IDI_SCHEDULER_ON 131         // tray icon while the scheduler is on
#define IDR_TRAY_MENU 132            // the tray menu
#define IDI_SCHEDULER_OFF 133        // tray icon while the scheduler is off

#define ID_TRAY_LAUNCH 32773
#define ID_TRAY_SCHEDULER_START 32774
#define ID_TRAY_SCHEDULER_STOP 32775
#define ID_APP_EXIT 57665            // 0xE141

#define IDS_TRAY_LAUNCH 10101        // localised text ids of the tray items
#define IDS_TRAY_SCHEDULER_START 10102
#define IDS_TRAY_SCHEDULER_STOP 10103
#define IDS_TRAY_EXIT 10104

#define ID_FIRST_PANE 0xE900         // the child view's id

#define WM_LAUNCHER_TRAY (WM_APP + 101)  // 0x8065, tray icon callback
#define ID_TRAY_ICON 1

#define TIMER_REMOTE 1               // 150 ms remote-control poll
#define TIMER_CHECK 2                // 1000 ms due check

#endif
