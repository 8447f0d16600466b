#include "app/scene/ScreenBuilders.h"
#include "screens/ViewController.h"

ViewController* BuildScreenController(platform::GameObject& parent) {
    return parent.CreateChild("ViewController")->AddComponent<ViewController>();
}
