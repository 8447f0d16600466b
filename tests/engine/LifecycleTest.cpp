// Component life cycle: Awake at creation, OnEnable on every activation, Start once before
// the first update while active, Update in hierarchy order, destruction at the end of frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/headless/HeadlessDriver.h"

using namespace platform;

namespace {

// Shared by the Recorders and the fixture: note() writes through it unchecked, so it must point to
// a live log before a Recorder is added to an object.
std::vector<std::string>* journal = nullptr;

class Recorder : public Component {
public:
    std::string id;
    explicit Recorder(std::string name) : id(std::move(name)) {}

protected:
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update(float) override { note("Update"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }

private:
    void note(const char* what) { journal->push_back(id + ":" + what); }
};

class LifecycleTest : public ::testing::Test {
protected:
    // Hands over the entries and leaves the log empty, so each check sees just the events since
    // the previous take().
    std::vector<std::string> take() { return std::exchange(log, {}); }

    // The log outlives the driver: tearing the scene down still writes to it.
    std::vector<std::string> log;
    // Members are initialised in declaration order, so the comma expression points journal at this
    // test's log before the driver exists; the bool is just a carrier for that side effect.
    bool attached = (journal = &log, true);
    HeadlessDriver driver;
};

using Log = std::vector<std::string>;

TEST_F(LifecycleTest, AwakeAndOnEnableAtCreationStartBeforeFirstUpdate) {
    GameObject* a = driver.scene().CreateObject("a");
    a->AddComponent<Recorder>("a");
    EXPECT_EQ(take(), (Log{"a:Awake", "a:OnEnable"}));
    driver.step();
    EXPECT_EQ(take(), (Log{"a:Start", "a:Update"}));
    driver.step();
    EXPECT_EQ(take(), (Log{"a:Update"}));
}

TEST_F(LifecycleTest, StartWaitsUntilTheObjectIsActiveInTheHierarchy) {
    GameObject* parent = driver.scene().CreateObject("parent");
    GameObject* child = parent->CreateChild("child");
    parent->SetActive(false);
    child->AddComponent<Recorder>("c");
    EXPECT_EQ(take(), (Log{"c:Awake"}));  // awake even while hidden, but not enabled
    // Three frames pass without Start or Update. Only the parent was switched off, so the child's
    // own activeSelf stays true.
    driver.step(3);
    EXPECT_TRUE(take().empty());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_TRUE(child->activeSelf());

    parent->SetActive(true);
    EXPECT_EQ(take(), (Log{"c:OnEnable"}));
    driver.step();
    EXPECT_EQ(take(), (Log{"c:Start", "c:Update"}));

    parent->SetActive(false);
    parent->SetActive(true);
    driver.step();
    EXPECT_EQ(take(), (Log{"c:OnDisable", "c:OnEnable", "c:Update"}));  // no second Start
}

TEST_F(LifecycleTest, UpdatesFollowHierarchyAndSiblingOrder) {
    GameObject* first = driver.scene().CreateObject("first");
    GameObject* second = driver.scene().CreateObject("second");
    first->CreateChild("inner")->AddComponent<Recorder>("inner");
    second->AddComponent<Recorder>("second");
    // Added last although its object comes first, so the expected order cannot come from the order
    // in which components were added.
    first->AddComponent<Recorder>("first");
    driver.step();
    // Throws away Awake, OnEnable, Start and the first Update, so the next frame shows updates
    // alone.
    take();
    driver.step();
    EXPECT_EQ(take(), (Log{"first:Update", "inner:Update", "second:Update"}));
    // Moving second to index 0 puts it before first, while inner still follows its parent.
    second->SetSiblingIndex(0);
    driver.step();
    EXPECT_EQ(take(), (Log{"second:Update", "first:Update", "inner:Update"}));
}

}  // namespace
