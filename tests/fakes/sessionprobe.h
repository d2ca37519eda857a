#pragma once

#include "session/session.h"

namespace korv {

// Tests reach states no public operation sets cheaply: the session's image written behind
// its back, unannounced (a set-up before a window opens, an edit path that forgets the session).
struct SessionProbe {
    static ParameterImage &image(Session &session) { return session.image_; }
};

}  // namespace korv
