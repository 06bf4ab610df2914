#pragma once
// The full-screen input cover: swallows every tap while any requester holds it. Each requester
// holds it under a key of its own, a value of any enumeration; the cover stays up while at least
// one key is held. A loading icon can be shown at once or after a delay.
#include <cstdint>
#include <typeindex>
#include <type_traits>
#include <vector>

#include "platform/engine/Engine.h"
#include "shell/SingletonForSceneObject.h"

namespace mw {

// A held key: the enumeration type and the value. Value 0 of two enumerations are two keys.
class CoverKey {
public:
    template <class E, class = std::enable_if_t<std::is_enum_v<E>>>
    CoverKey(E value) : type_(typeid(E)), value_(static_cast<int64_t>(value)) {}

    bool operator==(const CoverKey& o) const { return type_ == o.type_ && value_ == o.value_; }
    std::type_index type() const { return type_; }
    int64_t value() const { return value_; }

private:
    std::type_index type_;
    int64_t value_;
};

class CoverManager : public SingletonForSceneObject<CoverManager> {
public:
    // The cover's own keys.
    enum class E_Type : int32_t {
        POPUP_ANIMATION = 0,
        PURCHASE_INITIALIZE = 1,
        IN_APP_PURCHASE = 2,
        IN_APP_PURCHASE_CONSUME = 3,
        AD = 4,
        ZIBSTAGRAM = 5,
        APPLE_SIGNIN = 6,
        CAMERA_SHUTTER = 7,
        LEVEL_SKIP = 8,
    };

    // Set by whoever builds the cover (may stay empty on a cover made by Instance()).
    Ref<GameObject> goBlackBg;
    Ref<GameObject> goIcon;

    // Switches the cover's own object off.
    void PellmoorAwake() override;

    // Holds the key and shows the cover; the icon is set as asked at once.
    void ShowImmediately(const CoverKey& key, bool showImage);
    // Holds the key and shows the cover without the icon; after the delay the icon is set as asked
    // if the key is still held (and the cover was not hidden meanwhile).
    void ShowDelay(const CoverKey& key, bool showImage, float delay);
    // Holds the key and shows the cover with its background and without the icon.
    void ShowWithImageAndAddDic(const CoverKey& key);
    void SetShowImage(bool show);
    // Releases the key; the cover goes when no key is left. A key that is not held changes nothing.
    void Hide(const CoverKey& key);
    bool IsShowInHierarchy() const;

    // Keys held now, in the order first added.
    const std::vector<CoverKey>& heldKeys() const { return _listCallee; }
    bool IsHeld(const CoverKey& key) const;
    bool iconShown() const;

private:
    Routine DoLoadingRoutine(CoverKey key, bool showImage, float delay);

    std::vector<CoverKey> _listCallee;
};

}  // namespace mw
