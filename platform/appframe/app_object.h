// AppObject: the application of a program built on the frame. One instance
// per program; WinMain hands control to AppObjectRun.
//
// Order: InitInstance (false ends the program at once with exit code 0),
// then, when a main window exists, the message loop until WM_QUIT, then
// ExitInstance, whose result is the exit code. A main window's destruction
// posts WM_QUIT (FrameWindow does this for the window set as main window).
#ifndef KIV_APPFRAME_APP_OBJECT_H
#define KIV_APPFRAME_APP_OBJECT_H

#include <windows.h>

#include <string>

class FrameWindow;

class AppObject {
 public:
  AppObject();
  virtual ~AppObject();
  AppObject(const AppObject&) = delete;
  AppObject& operator=(const AppObject&) = delete;

  virtual bool InitInstance() = 0;
  virtual int ExitInstance() { return exit_code_; }

  HINSTANCE Instance() const { return instance_; }
  const std::string& CommandLine() const { return command_line_; }

  // The main window: its destruction ends the message loop. Not owned; a
  // frame window deletes itself after its destruction (FrameWindow).
  FrameWindow* MainWindow() const { return main_window_; }
  void SetMainWindow(FrameWindow* w) { main_window_ = w; }

  // The one application object, or null.
  static AppObject* Current();

  // Runs the application (see above). Returns the exit code.
  int Run(HINSTANCE instance, const char* command_line);

 protected:
  int exit_code_ = 0;

 private:
  friend class FrameWindow;
  HINSTANCE instance_ = nullptr;
  std::string command_line_;
  FrameWindow* main_window_ = nullptr;
};

#endif
