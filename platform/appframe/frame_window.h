// FrameWindow: a top-level or child window whose messages go through a
// message map, a table of {message, handler} rows declared by the derived
// class. WM_COMMAND rows can also name one command id.
//
//   class MyWindow : public FrameWindow {
//     LRESULT OnTimer(WPARAM, LPARAM);
//     const MessageMap* GetMessageMap() const override;
//   };
//   static const FrameWindow::MessageRow kRows[] = {
//     KIV_ON_MESSAGE(MyWindow, WM_TIMER, OnTimer),
//   };
//
// Messages without a row go to DefWindowProc. After WM_NCDESTROY the window
// calls PostNcDestroy, which deletes the object when it was created with
// `delete_on_destroy`; the application's main window also posts WM_QUIT.
#ifndef KIV_APPFRAME_FRAME_WINDOW_H
#define KIV_APPFRAME_FRAME_WINDOW_H

#include <windows.h>

#include <stddef.h>

class FrameWindow {
 public:
  typedef LRESULT (FrameWindow::*Handler)(WPARAM, LPARAM);
  struct MessageRow {
    UINT message;
    UINT_PTR command;  // WM_COMMAND rows: the whole wParam to match; 0 = any command
    Handler handler;
  };
  struct MessageMap {
    const MessageRow* rows;
    size_t count;
  };

  explicit FrameWindow(bool delete_on_destroy) : delete_on_destroy_(delete_on_destroy) {}
  virtual ~FrameWindow();
  FrameWindow(const FrameWindow&) = delete;
  FrameWindow& operator=(const FrameWindow&) = delete;

  // Registers the class (once per name) and creates the window. False when
  // either fails or WM_CREATE answered -1; a window made with
  // delete_on_destroy that refused WM_CREATE has then already deleted itself.
  bool Create(const char* class_name, UINT class_style, HBRUSH background, const char* title,
              DWORD style, DWORD ex_style, HWND parent, UINT_PTR child_id);

  HWND Handle() const { return hwnd_; }

 protected:
  virtual const MessageMap* GetMessageMap() const { return nullptr; }
  // Called for every message the map does not handle; default DefWindowProc.
  virtual LRESULT DefaultProc(UINT message, WPARAM wp, LPARAM lp);
  virtual void PostNcDestroy();

  // The message currently dispatched (for handlers that need it).
  UINT CurrentMessage() const { return current_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp);
  LRESULT Dispatch(UINT message, WPARAM wp, LPARAM lp);

  HWND hwnd_ = nullptr;
  bool delete_on_destroy_;
  UINT current_ = 0;
};

#define KIV_ON_MESSAGE(cls, msg, fn) \
  { (msg), 0, static_cast<FrameWindow::Handler>(&cls::fn) }
#define KIV_ON_COMMAND(cls, id, fn) \
  { WM_COMMAND, (id), static_cast<FrameWindow::Handler>(&cls::fn) }
#define KIV_MESSAGE_MAP(rows) \
  static const FrameWindow::MessageMap map = {rows, sizeof(rows) / sizeof(rows[0])}; \
  return &map

#endif
