// The form layer's base objects: components (named, owned, found by name)
// and the application (message loop, forms list, modal state, GUI queue).
// Everything here runs on the GUI thread unless a member says otherwise.
#ifndef KIV_PLATFORM_FORMS_COMPONENT_H
#define KIV_PLATFORM_FORMS_COMPONENT_H

#include <windows.h>

#include <functional>
#include <mutex>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace kiv::forms {

class Form;

// What the layer raises; Application::HandleException shows its text.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A component belongs to its owner, which deletes it; its name is unique
// among its owner's components.
class Component {
 public:
  explicit Component(Component* owner);
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Component* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  virtual void SetName(const std::string& name) { name_ = name; }
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }

  // The owned component of that name, or null.
  Component* FindComponent(const std::string& name) const;
  template <class T>
  T* Find(const std::string& name) const { return dynamic_cast<T*>(FindComponent(name)); }
  const std::vector<Component*>& Components() const { return components_; }

 private:
  Component* owner_;
  std::string name_;
  int tag_ = 0;
  std::vector<Component*> components_;
};

// Runs fn and shows what it raised with Application::HandleException, so no
// exception crosses a Win32 callback.
void Guarded(const std::function<void()>& fn);

// The program's one application object.
class Application {
 public:
  static Application& Instance();

  void Initialize(HINSTANCE instance);
  HINSTANCE Instance_() const { return instance_; }
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& t) { title_ = t; }

  // The message loop; returns when Terminate was called (or WM_QUIT came).
  void Run();
  // Lets the messages that are waiting run ("process messages"). Called
  // from inside an open menu, it leaves keyboard and mouse input to the menu.
  void ProcessMessages();
  void Terminate();
  bool Terminated() const { return terminated_; }

  Form* MainForm() const { return main_form_; }
  void SetMainForm(Form* f) { main_form_ = f; }
  // Existing forms, in creation order (the screen's forms list).
  const std::vector<Form*>& Forms() const { return forms_; }
  // True while any form is shown modally.
  bool ModalActive() const { return modal_level_ > 0; }

  // The standard exception box: the text with the application's title.
  void HandleException(const std::string& text);

  // Hourglass while the count is above 0 (BeginWait/EndWait pair).
  void BeginWait();
  void EndWait();

  // Application events: the program becomes active; it is restored from the task bar.
  std::function<void()> OnActivate;
  std::function<void()> OnRestore;

  // From any thread: runs fn on the GUI thread from the message loop.
  void Post(std::function<void()> fn);
  // The hidden window that serves timers and the GUI queue.
  HWND UtilityWindow() const { return utility_; }

  // Internal, for forms.
  void AddForm(Form* f);
  void RemoveForm(Form* f);
  void EnterModal() { ++modal_level_; }
  void LeaveModal() { --modal_level_; }
  void RunPosted();
  bool PreTranslate(MSG& msg);

 private:
  Application() = default;
  HINSTANCE instance_ = nullptr;
  HWND utility_ = nullptr;
  std::string title_ = "Application";
  bool terminated_ = false;
  Form* main_form_ = nullptr;
  std::vector<Form*> forms_;
  int modal_level_ = 0;
  int wait_count_ = 0;
  std::mutex posted_lock_;
  std::deque<std::function<void()>> posted_;
};

// The utility window's message that runs the GUI queue.
constexpr UINT kMsgRunPosted = WM_APP + 0x3F0;

}  // namespace kiv::forms

#endif
