#pragma once
// Jingles: short tunes, several at once, each on an idle source of a pool that only grows.
#include <vector>

#include "shell/sound/SoundPlayerBase.h"

namespace mw {

class JinglePlayer : public SoundPlayerBase {
public:
    using SoundPlayerBase::Play;
    using SoundPlayerBase::Stop;
    void PellmoorkAwake() override;
    // On the first idle source, or a new one at the end of the pool. The switch only stops new
    // jingles: one that plays goes on to its end.
    void Play(E_Jingle id) override;
    // Stops the first source playing that jingle, and no other.
    void Stop(E_Jingle id);

    const std::vector<Ref<audio::AudioSource>>& sources() const { return _listAudioSource; }

private:
    std::vector<Ref<audio::AudioSource>> _listAudioSource;
};

}  // namespace mw
