/*
 * Keeps the loaded themes and the current choice, and hands the current theme to the one painter
 * that draws all forms. Text from memory, resources and files meets in LoadFromText, which adds a
 * theme or replaces the one of the same name. The painter holds its own copy of a theme, so a
 * change of current_ or of the current entry shows only after UpdateAll. SkinForm and FontManager
 * apply skin settings to single forms and controls.
 */
#include <windows.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/skins/skins.h"

namespace kiv::skins {

ThemeList& ThemeList::Instance() {
  // Built on the first call, so the built-in theme is in place before anyone can use the list.
  static ThemeList list;
  return list;
}

ThemeList::ThemeList() {
  const char* text = BuiltInThemeText();
  Theme t;
  ParseTheme(text, strlen(text), &t);
  themes_.push_back(t);
  // The painter gets the theme now, but is installed for the forms only by UpdateAll.
  painter_ = std::make_unique<SkinPainter>(t);
}

int ThemeList::IndexOf(const std::string& name) const {
  for (int i = 0; i < Count(); ++i)
    if (themes_[i].name == name) return i;
  return -1;
}

bool ThemeList::LoadFromText(const char* data, size_t size, ThemeResult* why) {
  Theme t;
  ThemeResult r = ParseTheme(data, size, &t);
  if (why) *why = r;
  if (r.error != ThemeError::kNone) return false;
  int existing = IndexOf(t.name);
  // Replacing in place keeps every index, current_ included, valid.
  if (existing >= 0) themes_[existing] = t;
  else themes_.push_back(t);
  return true;
}

bool ThemeList::LoadFromResource(HMODULE module, const char* name) {
  HRSRC res = FindResourceA(module, name, MAKEINTRESOURCEA(10));  // RT_RCDATA
  if (!res) return false;
  HGLOBAL g = LoadResource(module, res);
  // Resource memory stays with the module, so nothing is freed here; the size must come from
  // SizeofResource, as the data need not end in a NUL.
  const char* data = g ? static_cast<const char*>(LockResource(g)) : nullptr;
  return data && LoadFromText(data, SizeofResource(module, res));
}

bool ThemeList::LoadFromFile(const std::string& path, ThemeResult* why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (text.size() > 64 * 1024) return false;  // no theme is that large
  return LoadFromText(text.data(), text.size(), why);
}

std::vector<std::string> ThemeFilesIn(const std::string& folder) {
  std::vector<std::string> files;
  std::string base = folder;
  if (!base.empty() && base.back() != '\\' && base.back() != '/') base += '\\';
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((base + "*.?skn").c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return files;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(base + fd.cFileName);
  } while (FindNextFileA(h, &fd));
  FindClose(h);
  // The system promises no order for the files it finds; sorting makes the load order, and so the
  // indexes, repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

int ThemeList::LoadFolder(const std::string& folder) {
  int n = 0;
  // Replaced themes count as loaded, so a second run over the same folder returns the same number
  // while the list does not grow.
  for (const std::string& f : ThemeFilesIn(folder)) n += LoadFromFile(f) ? 1 : 0;
  return n;
}

bool ThemeList::SetCurrent(int i) {
  if (i < 0 || i >= Count()) return false;
  current_ = i;
  current_file_.clear();
  UpdateAll();
  return true;
}

void ThemeList::Clear() {
  // Entry 0 survives. current_ may point past the end until SetCurrent, which does not read the
  // old value, sets it to 0.
  themes_.resize(1);
  SetCurrent(0);
}

bool ThemeList::SetCurrentFile(const std::string& path) {
  Theme t;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Parsed here to learn the name, by which the entry is found after LoadFromText has added or
  // replaced it.
  if (ParseTheme(text.data(), text.size(), &t).error != ThemeError::kNone) return false;
  LoadFromText(text.data(), text.size());
  if (!SetCurrent(IndexOf(t.name))) return false;
  // Must follow SetCurrent, which clears current_file_.
  current_file_ = path;
  return true;
}

void ThemeList::UpdateAll() {
  painter_->SetTheme(Current());
  // Passes a plain pointer; painter_ keeps the ownership.
  forms::SetPainter(painter_.get());
}

// ---- SkinForm, FontManager

SkinForm::SkinForm(forms::Form* form, const std::string& theme_object)
    : forms::Component(form), form_(form) {
  SetName("SkinForm");
  form->SetSkinned(true);
  form->SetThemeObject(theme_object);
}

void SkinForm::SetStayOnTop(bool on) {
  stay_on_top_ = on;
  form_->SetStayOnTop(on);
}

void SkinForm::SetNormal() { form_->Restore(); }

void SkinForm::Update() {
  if (!form_->Handle()) return;
  // Moves and resizes nothing: SWP_FRAMECHANGED makes Windows work out the frame again, and the
  // redraw then repaints frame, client area and children.
  SetWindowPos(form_->Handle(), nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  RedrawWindow(form_->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
}

void FontManager::Activate() {
  active_ = true;
  for (forms::Control* c : controls_) {
    // Each control keeps its own charset and colour and takes the rest from font_. The controls
    // are not owned and must still exist at this point.
    forms::Font f = font_;
    f.charset = c->GetFont().charset;
    f.colour = c->GetFont().colour;
    c->SetFont(f);
  }
}

}  // namespace kiv::skins
