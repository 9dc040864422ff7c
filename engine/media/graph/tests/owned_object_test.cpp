// The owner word and the owned-list helper.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "object_array.h"
#include "owned_object.h"

namespace {

// Logs its name on destruction, so the log shows who was deleted and in which order. The log must
// outlive the object.
class Owned : public kiv::OwnedObject {
 public:
  Owned(std::vector<std::string>* log, const char* name) : log_(log), name_(name) {}
  ~Owned() override { log_->push_back(name_); }
  HRESULT LoadSettings(kiv::ConfigFile*) override { return S_OK; }
  HRESULT SaveSettings(kiv::ConfigFile*) override { return S_OK; }

 private:
  std::vector<std::string>* log_;
  std::string name_;
};

TEST(OwnedObjectTest, TheOwnerWordStartsAtZeroAndKeepsWhatIsSet) {
  std::vector<std::string> log;
  // Declared after the log, so it is destroyed first and can still write to it.
  Owned o(&log, "o");
  EXPECT_EQ(o.GetOwner(), 0);
  EXPECT_EQ(o.SetOwner(0x12345678), 0x12345678);
  EXPECT_EQ(o.GetOwner(), 0x12345678);
  EXPECT_EQ(o.SetOwner(-1), -1);
  EXPECT_EQ(o.GetOwner(), -1);
}

TEST(ReleaseObjectArrayTest, DeletesEveryElementInOrderThroughItsBaseAndEmptiesTheList) {
  std::vector<std::string> log;
  // The null entry must be skipped: the expected log has three names for four elements.
  std::vector<kiv::EngineObject*> list = {new Owned(&log, "a"), nullptr, new Owned(&log, "b"),
                                          new Owned(&log, "c")};
  kiv::ReleaseObjectArray(list);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(list.empty());
  // Clearing alone would keep the storage; a capacity of 0 shows that it was given up too.
  EXPECT_EQ(list.capacity(), 0u);
  kiv::ReleaseObjectArray(list);  // an empty list stays empty
  EXPECT_TRUE(list.empty());
}

}  // namespace
