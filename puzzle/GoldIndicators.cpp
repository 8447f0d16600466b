/*
 * Spawns a floating gold amount by copying the template under its parent and handing the copy's
 * PrefabGoldJian a start position and the number.
 */
#include "puzzle/GoldIndicators.h"

#include "platform/engine/Scene.h"
#include "puzzle/PrefabGoldJian.h"

void GoldIndicators::Show(int num) const {
    if (!prefabGoldJian.valid() || !parentGoldJian) return;
    platform::GameObject* indicator = parentGoldJian->scene().Instantiate(prefabGoldJian, parentGoldJian);
    PrefabGoldJian* gold = indicator ? indicator->GetComponent<PrefabGoldJian>() : nullptr;
    if (gold) gold->InitData(mbPos ? mbPos->transform().localPosition : platform::Vec3{}, num);
}
