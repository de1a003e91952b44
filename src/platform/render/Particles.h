#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"

namespace bm {

/// A burst effect: `Play` throws `burstCount` small pieces out of the object's position, roughly
/// along its up axis; gravity pulls them down and each shrinks away over its lifetime. The pieces
/// move in game time, headless as well, so their count can be checked without a window.
class Particles : public Component {
public:
    static void Bind(TypeBuilder<Particles>& t);

    int burstCount = 20;                  ///< pieces thrown by one Play
    Color color{0.55f, 0.42f, 0.28f, 1};  ///< colour of the pieces
    float lifetime = 1.0f;                ///< seconds each piece lives
    float speed = 3.0f;                   ///< starting speed in m/s (each piece gets 50..100% of it)
    float spread = 0.6f;                  ///< how far from the up axis pieces scatter (0: straight up)
    float size = 0.12f;                   ///< edge of a piece in metres at birth
    float gravity = 1.0f;                 ///< multiple of 9.81 m/s² pulling pieces down
    bool playOnStart = false;             ///< bursts once when the scene starts

    /// One piece in flight (world space).
    struct Piece {
        Vector3 position;
        Vector3 velocity;
        float age = 0;  ///< seconds since it was thrown
    };

    /// Throws a burst (pieces of an earlier burst keep flying).
    void Play();
    /// Removes every piece at once.
    void Stop();
    /// True while pieces are in flight.
    bool isPlaying() const { return !pieces_.empty(); }
    /// Pieces in flight.
    const std::vector<Piece>& pieces() const { return pieces_; }
    /// Edge length of a piece of this age (they shrink to nothing at the end of their life).
    float SizeAt(float age) const;

    /// Effects enabled on active objects.
    static const std::vector<Particles*>& Live();

    ~Particles() override;
    void Enabled() override;
    void Disabled() override;
    void Started() override;
    void Frame() override;

private:
    std::vector<Piece> pieces_;
    int aliveCount = 0;  // pieces in flight, for the state dump
    bool live_ = false;
};

}  // namespace bm
