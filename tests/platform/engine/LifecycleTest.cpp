// Component life cycle: Awake at creation, OnEnable on every activation, Start once before
// the first update while active, Update in hierarchy order, destruction at the end of frame.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/headless/HeadlessDriver.h"

using namespace platform;

namespace {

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
    std::vector<std::string> take() { return std::exchange(log, {}); }

    // The log outlives the driver: tearing the scene down still writes to it.
    std::vector<std::string> log;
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
    first->AddComponent<Recorder>("first");
    driver.step();
    take();
    driver.step();
    EXPECT_EQ(take(), (Log{"first:Update", "inner:Update", "second:Update"}));
    second->SetSiblingIndex(0);
    driver.step();
    EXPECT_EQ(take(), (Log{"second:Update", "first:Update", "inner:Update"}));
}

}  // namespace

namespace {

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrame) {
    GameObject* parent = driver.scene().CreateObject("parent");
    GameObject* doomed = parent->CreateChild("doomed");
    doomed->AddComponent<Recorder>("d");
    GameObject* inner = doomed->CreateChild("inner");
    inner->AddComponent<Recorder>("i");
    parent->CreateChild("after");
    driver.step();
    take();

    // Destroyed in the middle of a frame by another component: still a child until the end.
    struct Destroyer : Component {
        Ref<GameObject> victim;
        int childCountAfter = -1;
        int indexOfVictim = -1;
        void Update(float) override {
            if (GameObject* v = victim.get()) {
                Destroy(v);
                childCountAfter = v->parent()->childCount();
                indexOfVictim = v->GetSiblingIndex();
                victim = {};
            }
        }
    };
    auto* destroyer = driver.scene().CreateObject("destroyer")->AddComponent<Destroyer>();
    destroyer->victim = doomed;
    Ref<GameObject> watch = doomed;
    driver.step();
    EXPECT_EQ(destroyer->childCountAfter, 2);
    EXPECT_EQ(destroyer->indexOfVictim, 0);
    // Updates of that frame had already run for the victim (it comes first); the teardown
    // disables then destroys the whole subtree.
    EXPECT_EQ(take(), (Log{"d:Update", "i:Update", "d:OnDisable", "i:OnDisable", "d:OnDestroy", "i:OnDestroy"}));
    EXPECT_FALSE(watch);
    ASSERT_EQ(parent->childCount(), 1);
    EXPECT_EQ(parent->child(0)->name(), "after");
}

TEST_F(LifecycleTest, DestroyedObjectIsNotUpdatedNorFoundForTheRestOfTheFrame) {
    GameObject* a = driver.scene().CreateObject("a");
    GameObject* b = driver.scene().CreateObject("b");
    b->AddComponent<Recorder>("b");
    struct KillNext : Component {
        Ref<GameObject> next;
        bool foundAfter = true;
        void Update(float) override {
            Destroy(next.get());
            foundAfter = scene().Find("b") != nullptr;
        }
    };
    auto* killer = a->AddComponent<KillNext>();
    killer->next = b;
    driver.step();
    EXPECT_FALSE(killer->foundAfter);
    // Every pending Start runs before the frame's first Update; b is destroyed before its Update.
    EXPECT_EQ(take(), (Log{"b:Awake", "b:OnEnable", "b:Start", "b:OnDisable", "b:OnDestroy"}));
}

TEST_F(LifecycleTest, ADestroyedObjectShownAgainIsNotEnabled) {
    GameObject* o = driver.scene().CreateObject("o");
    o->AddComponent<Recorder>("o");
    o->SetActive(false);
    take();
    Destroy(o);
    o->SetActive(true);
    driver.step();
    EXPECT_EQ(take(), (Log{"o:OnDestroy"}));
}

TEST_F(LifecycleTest, TemplateInstancesAwakeAfterTheirReferencesAreWired) {
    struct Piece : Component {
        GameObject* face = nullptr;
        std::string seenInAwake;
        void Awake() override { seenInAwake = face ? face->name() : "unwired"; }
    };
    Template tmpl("Piece", [](GameObject& root) {
        GameObject* face = root.CreateChild("Face");
        root.AddComponent<Piece>()->face = face;
    });
    GameObject* layer = driver.scene().CreateObject("layer");
    GameObject* one = driver.scene().Instantiate(tmpl, layer);
    GameObject* two = driver.scene().Instantiate(tmpl, layer, {5, 6, 0});
    ASSERT_NE(one, two);
    EXPECT_EQ(one->GetComponent<Piece>()->seenInAwake, "Face");
    EXPECT_EQ(one->GetComponent<Piece>()->face->parent(), one);  // each instance its own tree
    EXPECT_EQ(two->GetComponent<Piece>()->face->parent(), two);
    EXPECT_EQ(two->GetSiblingIndex(), 1);
    EXPECT_EQ(two->transform().localPosition.x, 5);
}

TEST_F(LifecycleTest, FindByNamePathAndTag) {
    GameObject* canvas = driver.scene().CreateObject("Canvas");
    GameObject* menu = canvas->CreateChild("Menu");
    GameObject* start = menu->CreateChild("buttonStart");
    GameObject* hidden = canvas->CreateChild("Shop");
    hidden->CreateChild("buttonBuy")->setTag("target");
    hidden->SetActive(false);
    start->setTag("target");

    EXPECT_EQ(driver.scene().Find("buttonStart"), start);
    EXPECT_EQ(driver.scene().Find("Canvas/Menu/buttonStart"), start);
    EXPECT_EQ(canvas->Find("Menu/buttonStart"), start);
    EXPECT_EQ(driver.scene().Find("Menu/buttonStart"), nullptr);  // a path starts at the top
    EXPECT_EQ(driver.scene().Find("buttonBuy"), nullptr);          // inactive
    EXPECT_NE(driver.scene().FindAny("buttonBuy"), nullptr);
    EXPECT_NE(canvas->Find("Shop/buttonBuy"), nullptr);             // relative paths see inactive ones
    EXPECT_EQ(driver.scene().FindGameObjectsWithTag("target"), (std::vector<GameObject*>{start}));
    EXPECT_EQ(driver.scene().FindWithTag("none"), nullptr);
}

TEST_F(LifecycleTest, SiblingIndexAndReparenting) {
    GameObject* layer = driver.scene().CreateObject("layer");
    std::vector<GameObject*> pieces;
    for (const char* n : {"a", "b", "c", "d"}) pieces.push_back(layer->CreateChild(n));
    pieces[3]->SetSiblingIndex(1);
    pieces[0]->SetSiblingIndex(99);  // clamped to the end
    std::string order;
    for (int i = 0; i < layer->childCount(); ++i) order += layer->child(i)->name();
    EXPECT_EQ(order, "dbca");

    GameObject* other = driver.scene().CreateObject("other");
    other->SetActive(false);
    pieces[1]->AddComponent<Recorder>("b");
    take();
    EXPECT_TRUE(pieces[1]->SetParent(other, 0));
    EXPECT_EQ(take(), (Log{"b:OnDisable"}));
    EXPECT_FALSE(pieces[1]->activeInHierarchy());
    EXPECT_FALSE(layer->SetParent(pieces[2]));  // not under its own descendant
    EXPECT_EQ(layer->childCount(), 3);
}

}  // namespace
