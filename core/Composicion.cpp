#include "core/Composicion.h"
#include <algorithm>
#include <clocale>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

namespace {
// A locale without a table is an expected case here (we try the next one), so libxkbcommon
// must not print its error for it.
void sinMensajes(xkb_context*, xkb_log_level, const char*, va_list) {}
} // namespace

std::string TComposicion::localeDelUsuario() {
    const char* actual = std::setlocale(LC_CTYPE, nullptr);
    if (actual && *actual && std::strcmp(actual, "C") != 0 && std::strcmp(actual, "POSIX") != 0)
        return actual;
    // setlocale(LC_ALL, "") may not have run yet, or the locale is not installed as a C
    // library locale; the compose tables do not need it installed.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* valor = std::getenv(variable);
        if (valor && *valor)
            return valor;
    }
    return "C";
}

TComposicion::TComposicion(const char* locale) {
    contexto_ = xkb_context_new(XKB_CONTEXT_NO_DEFAULT_INCLUDES);
    if (!contexto_)
        return;
    xkb_context_set_log_fn(contexto_, sinMensajes);

    std::vector<std::string> candidatos{locale ? std::string(locale) : localeDelUsuario(), "es_ES.UTF-8", "C",
                                        "en_US.UTF-8"};
    for (const std::string& nombre : candidatos) {
        if (nombre.empty())
            continue;
        tabla_ = xkb_compose_table_new_from_locale(contexto_, nombre.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS);
        if (tabla_) {
            localeEnUso_ = nombre;
            break;
        }
    }
    if (tabla_)
        estado_ = xkb_compose_state_new(tabla_, XKB_COMPOSE_STATE_NO_FLAGS);
}

TComposicion::~TComposicion() {
    xkb_compose_state_unref(estado_);
    xkb_compose_table_unref(tabla_);
    xkb_context_unref(contexto_);
}

void TComposicion::reiniciar() {
    texto_.clear();
    if (estado_)
        xkb_compose_state_reset(estado_);
}

bool TComposicion::terminar() {
    char buffer[64];
    int n = xkb_compose_state_get_utf8(estado_, buffer, sizeof buffer);
    if (n <= 0) {
        // A sequence may give only a keysym; its text is the keysym's character.
        n = xkb_keysym_to_utf8(xkb_compose_state_get_one_sym(estado_), buffer, sizeof buffer) - 1;
    }
    texto_ = n > 0 ? QString::fromUtf8(buffer, std::min(n, int(sizeof buffer) - 1)) : QString();
    xkb_compose_state_reset(estado_);
    return !texto_.isEmpty();
}

TComposicion::Resultado TComposicion::alimentar(quint32 keysym) {
    texto_.clear();
    if (!estado_ || keysym == XKB_KEY_NoSymbol)
        return Resultado::Nada;

    if (xkb_compose_state_feed(estado_, keysym) == XKB_COMPOSE_FEED_IGNORED) {
        // A modifier: the status still describes the key before it, which was already
        // answered, so only an unfinished sequence is reported again.
        return xkb_compose_state_get_status(estado_) == XKB_COMPOSE_COMPOSING ? Resultado::Componiendo
                                                                              : Resultado::Nada;
    }
    switch (xkb_compose_state_get_status(estado_)) {
    case XKB_COMPOSE_COMPOSING: return Resultado::Componiendo;
    case XKB_COMPOSE_COMPOSED: return terminar() ? Resultado::Compuesto : Resultado::Nada;
    case XKB_COMPOSE_CANCELLED:
        // The cancelling key may begin a sequence of its own (´ then ` waits for the vowel).
        xkb_compose_state_reset(estado_);
        xkb_compose_state_feed(estado_, keysym);
        switch (xkb_compose_state_get_status(estado_)) {
        case XKB_COMPOSE_COMPOSING: return Resultado::Componiendo;
        case XKB_COMPOSE_COMPOSED: return terminar() ? Resultado::Compuesto : Resultado::Cancelado;
        default: xkb_compose_state_reset(estado_); return Resultado::Cancelado;
        }
    case XKB_COMPOSE_NOTHING:
    default: return Resultado::Nada;
    }
}
