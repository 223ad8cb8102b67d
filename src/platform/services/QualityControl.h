// QualityControl: the platform-side class of the application that the ad
// layer starts when its quality-control switch is on. On the phone it would
// hand the app over to a vendor's monitoring; here it only counts its two
// calls, so that tests and scripts can see that it was started.
#pragma once

namespace yt {

class QualityControl {
public:
    static void create();
    static void start();

    // This run's calls so far.
    static int createCalls();
    static int startCalls();
    // Started: created, then started.
    static bool running();
};

}  // namespace yt
