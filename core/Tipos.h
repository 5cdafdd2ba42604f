#pragma once
// Small value types shared by every subsystem.
#include <cstdint>

// A colour as the learner's store keeps it: 0x00BBGGRR, red in the lowest byte.
using TColor = std::uint32_t;

constexpr TColor clNegro = 0x000000;
constexpr TColor clBlanco = 0xFFFFFF;
constexpr TColor clRojo = 0x0000FF;
constexpr TColor clAzul = 0xFF0000;

// The learner's sound mode and difficulty, numbered as the store keeps them
// ("sonido", "dificultad"; TSesion holds them as 32-bit numbers).
enum TModoSonido : std::int32_t { sonidoNinguno = 0, sonidoLetra = 1, sonidoTecla = 2 };
enum TDificultad : std::int32_t { dificultadFacil = 1, dificultadNormal = 2, dificultadDificil = 3 };

// The learner's keyboard layout: Spain's (xkb "es") or the Latin American one (xkb
// "latam"). The physical keys are the same; their captions, dead keys and characters
// differ on nine of them (eight on the virtual keyboard).
enum class TTeclado : unsigned char { espana, latinoamerica };

// Modifier state of a key event, as the key handlers receive it.
enum : unsigned { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32 };
using TShiftState = unsigned;

// The ten fingers, left little finger to right little finger.
enum class TDedo {
    meniqueIzquierdo,
    anularIzquierdo,
    corazonIzquierdo,
    indiceIzquierdo,
    pulgarIzquierdo,
    pulgarDerecho,
    indiceDerecho,
    corazonDerecho,
    anularDerecho,
    meniqueDerecho
};
