#pragma once

// A piece the windows call through an interface so that tests can stand in for it: the real one
// unless a stand-in is set, and setting nullptr brings the real one back.
template <typename Interface, typename Real>
class Seam
{
public:
    Seam() = default;
    Seam(const Seam&) = delete;
    Seam& operator=(const Seam&) = delete;

    Interface& current() const { return *m_current; }
    void replace(Interface* standIn) { m_current = standIn ? standIn : &m_real; }

private:
    Real m_real;
    Interface* m_current = &m_real;
};
