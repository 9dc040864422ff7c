// EngineObject: the base of every internal engine object. It carries a name, a
// parent (not owned), a per-object ini file with load and save hooks, and one
// listener (not owned) to which it reports state, media events, messages and
// progress. Owners (a COM wrapper or a parent engine object) create it, set
// its listener, name, parent and configuration folder, and delete it through
// the virtual destructor. No lock: reports run on the reporting thread.
#ifndef KIV_ENGINE_CORE_ENGINE_OBJECT_H
#define KIV_ENGINE_CORE_ENGINE_OBJECT_H

#include <memory>
#include <string>

#include "config_file.h"
#include "engine_listener.h"
#include "flagged_object.h"
#include "kivtypes.h"

namespace kiv {

class EngineObject : public FlaggedObject {
 public:
  EngineObject();
  ~EngineObject() override;

  // Configuration root + "\" + subfolder + "\" + ini file name, as they stand
  // (the default subfolder "." gives a "\.\" step).
  virtual std::string GetConfigPath();
  // Creates (does not read) the ConfigFile for the path as the open
  // configuration. E_FAIL when it cannot be created.
  virtual HRESULT OpenConfig(const std::string& path);
  // Hooks that read / write the object's settings from / into the open
  // configuration. The base has nothing to read or write (S_OK).
  virtual HRESULT LoadSettings(ConfigFile* config);
  virtual HRESULT SaveSettings(ConfigFile* config);
  // Saves the open configuration (written only when a value was put) and
  // deletes it. The save's result: S_OK, or the failure to write the file.
  virtual HRESULT CloseConfig();

  // Reports; each returns the listener's result, E_NOINTERFACE without one.
  virtual HRESULT Error(HRESULT hr, const std::string& text);
  virtual HRESULT Warning(const std::string& text);
  // Sends the warning "<text> (<hr as 8 lower-case hex digits>)".
  virtual HRESULT WarningHr(HRESULT hr, const std::string& text);
  virtual HRESULT Info(const std::string& text);
  virtual HRESULT State(LONG state);
  HRESULT DsEvent(LONG code, LONG param1, LONG param2);
  HRESULT Progress(LONG begin, LONG end, LONG pos);

  // Stores the folder without trailing backslashes as the subfolder; S_OK.
  virtual HRESULT SetConfigFolder(const std::string& folder);

  // Opens the path; loads it when the file exists and can be read, then runs
  // LoadSettings (a failing hook is reported as error 11); closes. The
  // object keeps its settings when the file is missing. OpenConfig's failure,
  // else CloseConfig's result.
  virtual HRESULT ReadConfig(const std::string& path);
  virtual HRESULT ReadConfig();
  // Opens the path without reading it and runs SaveSettings into the empty
  // configuration (a failing hook is reported as error 10), so the file holds
  // exactly what SaveSettings put; closes. OpenConfig's failure, else
  // CloseConfig's result.
  virtual HRESULT WriteConfig(const std::string& path);
  virtual HRESULT WriteConfig();

  virtual void SetListener(EngineListener* listener);
  virtual std::string GetName();

  void SetName(const std::string& name) { name_ = name; }
  void SetParent(void* parent) { parent_ = parent; }
  void* GetParent() const { return parent_; }
  EngineListener* listener() const { return listener_; }
  const std::string& config_folder() const { return config_folder_; }
  const std::string& ini_file_name() const { return ini_file_name_; }
  ConfigFile* open_config() const { return config_.get(); }

 protected:
  void set_ini_file_name(const std::string& name) { ini_file_name_ = name; }

 private:
  std::string name_;
  void* parent_ = nullptr;
  std::unique_ptr<ConfigFile> config_;
  EngineListener* listener_ = nullptr;
  std::string config_folder_ = ".";
  std::string ini_file_name_ = "default.ini";
};

}  // namespace kiv

#endif
