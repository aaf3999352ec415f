// The click of a gauge that clicks, and the two gauge routines that own it:
// the sound is made at initialize, once the host has prepared the elements,
// and released at kill, once the mouse list is withdrawn and the elements
// are killed, so that no callback plays it afterwards. Without a sound every
// click is silent and changes the same. A gauge declares its click before
// the callbacks that play it and puts the routines into its header last:
//
//     constinit clicksound::GaugeClick click;
//     ...
//     gauge_header = clicksound::with_click<Routines, click>(Routines::header(...));
#pragma once

#include "click_sound.h"
#include "module.h"

namespace clicksound {

struct GaugeClick {
    SoundHandle sound = nullptr;  // null until initialize and after kill

    void play() const { play_sound(sound, 0); }
};

// Routines: the gauge's routines whose initialize and kill these extend.
template <typename Routines, GaugeClick& click>
struct ClickRoutines {
    // A host that initializes again without a kill gets a click made anew:
    // the one made before is released first, so that kill leaves nothing.
    static void __stdcall initialize()
    {
        Routines::initialize();
        release_sound(click.sound);
        click.sound = create_module_click(module_instance);
    }

    static void __stdcall kill()
    {
        Routines::kill();
        release_sound(click.sound);
        click.sound = nullptr;
    }
};

// header with the click's initialize and kill in it.
template <typename Routines, GaugeClick& click>
constexpr gaugekit::GaugeHeader with_click(gaugekit::GaugeHeader header)
{
    header.initialize = ClickRoutines<Routines, click>::initialize;
    header.kill = ClickRoutines<Routines, click>::kill;
    return header;
}

}  // namespace clicksound
