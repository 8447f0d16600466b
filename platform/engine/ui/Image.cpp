#include "platform/engine/ui/Image.h"

#include "platform/engine/Engine.h"

namespace platform {

void Image::SetNativeSize() {
    if (sprite < 0) return;
    transform().size = engine().backend().spriteSize(sprite);
}

void Image::draw(DrawContext& context, const WorldTransform& world, float groupAlpha) const {
    Color c = drawColor(groupAlpha);
    if (c.a <= 0) return;
    const Vec2 size = transform().size;
    DrawItem item;
    item.kind = sprite >= 0 ? DrawItem::Kind::Sprite : DrawItem::Kind::Fill;
    item.sprite = sprite;
    item.dst = {world.position.x, world.position.y, size.x * world.scale.x, size.y * world.scale.y};
    item.color = c;
    if (item.dst.w == 0 || item.dst.h == 0) return;
    context.list.items.push_back(item);
}

}  // namespace platform
