// The skinned look over the form layer: a list of themes (built in, from
// resources, from files), the current one, and the painter that draws every
// form and control with it.
#ifndef KIV_PLATFORM_SKINS_SKINS_H
#define KIV_PLATFORM_SKINS_SKINS_H

#include <memory>

#include "platform/forms/controls.h"
#include "platform/skins/theme.h"

namespace kiv::skins {

// Draws with one theme. Controls with the theme object "Caption" are drawn
// in the caption font; speed buttons, panels and labels in their theme colours.
class SkinPainter : public forms::Painter {
 public:
  explicit SkinPainter(const Theme& theme) : theme_(theme) {}
  const Theme& GetTheme() const { return theme_; }
  void SetTheme(const Theme& t) { theme_ = t; }

  void FillBackground(forms::Control& c, HDC dc, const RECT& r) override;
  void DrawPanel(forms::Panel& p, HDC dc, const RECT& r) override;
  void DrawLabel(forms::Label& l, HDC dc, const RECT& r, bool background) override;
  void DrawSpeedButton(forms::SpeedButton& b, HDC dc, const RECT& r, bool pressed) override;
  void DrawCheck(forms::CheckBox& c, HDC dc, const RECT& r) override;
  COLORREF TextColour(const forms::Control& c) const override;
  int CaptionHeight(const forms::Form& f) const override;
  int BorderWidth(const forms::Form& f) const override;
  void DrawFrame(forms::Form& f, HDC dc, const RECT& window) override;

  // The font the theme gives a control of this kind ("caption", "label", "button").
  forms::Font ThemeFont(const FontSpec& spec) const;

 private:
  Theme theme_;
};

void FillGradient(HDC dc, const RECT& r, Gradient g);

// The themes a program offers, and the current one.
class ThemeList {
 public:
  static ThemeList& Instance();

  // The built-in theme "Platinum Blue" is always entry 0.
  int Count() const { return static_cast<int>(themes_.size()); }
  const Theme& Item(int i) const { return themes_.at(i); }
  int IndexOf(const std::string& name) const;
  // Each adds a theme; false (and nothing added) for a damaged one.
  bool LoadFromText(const char* data, size_t size, ThemeResult* why = nullptr);
  bool LoadFromResource(HMODULE module, const char* name);  // RCDATA
  bool LoadFromFile(const std::string& path, ThemeResult* why = nullptr);
  // Adds every readable theme file "*.?skn" of a folder; returns how many.
  int LoadFolder(const std::string& folder);

  int CurrentIndex() const { return current_; }
  // Makes entry i the current theme and updates all skinned controls.
  bool SetCurrent(int i);
  // Loads the file (when not yet listed) and makes it current.
  bool SetCurrentFile(const std::string& path);
  // The file given to SetCurrentFile while its theme is current; empty
  // once SetCurrent chose a theme of the list.
  const std::string& CurrentFile() const { return current_file_; }
  // Drops every theme but the built-in entry 0, which becomes current.
  void Clear();
  const Theme& Current() const { return themes_.at(current_); }
  // Repaints every form with the current theme ("update all skinned controls").
  void UpdateAll();
  SkinPainter& Painter() { return *painter_; }

 private:
  ThemeList();
  std::vector<Theme> themes_;
  int current_ = 0;
  std::string current_file_;
  std::unique_ptr<SkinPainter> painter_;
};

// The theme files of a folder ("*.?skn"), as full paths, sorted by name.
std::vector<std::string> ThemeFilesIn(const std::string& folder);

// A form's skinned frame: takes the form off the system frame and onto the
// theme's caption bar. Keeps the stay-on-top flag of the skinned window.
class SkinForm : public forms::Component {
 public:
  SkinForm(forms::Form* form, const std::string& theme_object = "Form");
  forms::Form* GetForm() const { return form_; }
  bool StayOnTop() const { return stay_on_top_; }
  void SetStayOnTop(bool on);
  bool Sizeable() const { return sizeable_; }
  void SetSizeable(bool on) { sizeable_ = on; }
  // Normal window state (not minimised) and update.
  bool NormalState() const { return !form_->Minimized(); }
  void SetNormal();
  void Update();

 private:
  forms::Form* form_;
  bool stay_on_top_ = false;
  bool sizeable_ = false;
};

// A title-font manager: while active, the captions of the controls it
// manages use its font.
class FontManager : public forms::Component {
 public:
  using forms::Component::Component;
  void SetFont(const forms::Font& f) { font_ = f; }
  const forms::Font& GetFont() const { return font_; }
  void Manage(forms::Control* c) { controls_.push_back(c); }
  bool Active() const { return active_; }
  void Activate();
  void Deactivate() { active_ = false; }

 private:
  forms::Font font_;
  std::vector<forms::Control*> controls_;
  bool active_ = false;
};

// The skinned message box: text, caption and the OK (and Cancel) buttons,
// with one of the system's icons (IDI_INFORMATION, ...) when icon is given.
// Returns forms::mrOk or forms::mrCancel.
int SkinMessage(forms::Form* owner, const std::string& text, const std::string& caption,
                bool with_cancel = false, LPCSTR icon = nullptr);
// The skinned question (with the question icon): the text with Yes and No (buttons "btnYes", "btnNo").
// True for Yes; closing the box answers No.
bool SkinQuestion(forms::Form* owner, const std::string& text, const std::string& caption);

}  // namespace kiv::skins

#endif
