// The fixed course. Texts are written here in UTF-8 and turned into CP-1252 once,
// when the table is built; the drills made of repeated groups are generated so that
// their counts, and therefore their lengths, cannot drift by a slip of the hand.
#include "lessons/Catalogo.h"

#include "core/Ajustes.h"
#include "core/Codec.h"

#include <QtGlobal>

#include <initializer_list>

namespace {

// A group written `veces` times, one space between repetitions.
std::string repetir(const char* grupo, int veces) {
    // repetir("asdfg", 3) gives "asdfg asdfg asdfg": the space goes before each repetition but the
    // first, so the drill does not end in a space to type. Zero or fewer repetitions give an empty
    // text.
    std::string s;
    for (int i = 0; i < veces; ++i) {
        if (i > 0)
            s += ' ';
        s += grupo;
    }
    return s;
}

// Two groups taking turns, `grupos` groups in all, starting with the first.
std::string alternar(const char* primero, const char* segundo, int grupos) {
    // `grupos` counts both kinds together, not pairs: 3 gives first, second, first. An even number
    // gives each hand the same share and ends with the second group.
    std::string s;
    for (int i = 0; i < grupos; ++i) {
        if (i > 0)
            s += ' ';
        s += (i % 2 == 0) ? primero : segundo;
    }
    return s;
}

// A word list where each word is typed several times in a row before the next.
struct Palabra {
    // UTF-8, and just a pointer: the text must outlive the call that builds the list, as the
    // string literals below do.
    const char* texto;
    // At least 1. A zero in the middle of a list would add its separator without a word and leave
    // two spaces in a row.
    int veces;
};

// Joins the runs of each word with one space: {"hola", 2}, {"uno", 2} gives "hola hola uno uno".
std::string palabras(std::initializer_list<Palabra> lista) {
    std::string s;
    for (const Palabra& p : lista) {
        if (!s.empty())
            s += ' ';
        s += repetir(p.texto, p.veces);
    }
    return s;
}

// The contact details come from the program's settings, so they are never copied here.
std::string bienvenida() {
    std::string t = "Te damos la bienvenida a Pulsaro.\n"
                    "Pulsaro es un completo tutorial de mecanografía que te ayudará\n"
                    "a usar el teclado con rapidez y eficacia.\n"
                    "\n"
                    "Pulsaro ha sido desarrollado por Tavelko.\n";
    // The std::string at the front makes the whole chain a string concatenation, whatever
    // character arrays or pointers follow it.
    t += std::string("Web: ") + direccionWeb + "\n";
    t += std::string("Correo electrónico: ") + correoContacto + "\n";
    t += "\n"
         "Si tienes cualquier duda o sugerencia, ponte en contacto\n"
         "con el equipo técnico de Tavelko.";
    // Converted once, after everything is joined, so the contact details go through the same
    // change from UTF-8 as the text around them.
    return cp1252::deUtf8(t.c_str());
}

// Builds Spain's table, indexed by lesson number. Entry 0 gets the welcome and no drill here;
// entries 1 to 20 get an introduction and a drill each.
std::vector<TLeccion> construir() {
    // Sized at once and then filled by index. Writing by index is not checked, so entradasCatalogo
    // must be at least 21 for lesson 20 to have its place.
    std::vector<TLeccion> t(entradasCatalogo);
    // Both helpers convert to CP-1252 as they store, so the literals below stay in UTF-8 and
    // nothing in the table does. Calling one twice for the same lesson replaces the earlier text.
    auto intro = [&t](int n, const char* utf8) { t[n].introduccion = cp1252::deUtf8(utf8); };
    auto ejercicio = [&t](int n, const std::string& utf8) { t[n].ejercicio = cp1252::deUtf8(utf8.c_str()); };

    t[0].introduccion = bienvenida();

    intro(
        1,
        "Lección 1: la fila central, mano izquierda.\n"
        "\n"
        "En esta primera lección aprenderás la posición básica de la mano izquierda. Apoya los dedos sobre la fila central del teclado, la que empieza por la letra a:\n"
        "- el dedo meñique sobre la a,\n"
        "- el dedo anular sobre la s,\n"
        "- el dedo corazón sobre la d,\n"
        "- el dedo índice sobre la f.\n"
        "\n"
        "El dedo índice se encarga también de la g: desplázalo un poco hacia la derecha para pulsarla y devuélvelo enseguida a la f.\n"
        "\n"
        "La barra espaciadora se pulsa con el pulgar, y siempre con el pulgar de la mano contraria a la que escribió la última letra. Como en esta lección todas las letras las escribe la mano izquierda, el espacio lo pulsarás con el pulgar derecho.\n"
        "\n"
        "Escribe despacio y sin mirar el teclado; la velocidad llegará con la práctica. Lo importante ahora es que cada dedo aprenda cuál es su tecla y vuelva siempre a su sitio después de pulsarla.");

    intro(
        2,
        "Lección 2: la fila central, mano derecha.\n"
        "\n"
        "Ahora le toca a la mano derecha. Apoya sus dedos sobre la fila central del teclado, a la derecha de los de la mano izquierda:\n"
        "- el dedo meñique sobre la ñ,\n"
        "- el dedo anular sobre la l,\n"
        "- el dedo corazón sobre la k,\n"
        "- el dedo índice sobre la j.\n"
        "\n"
        "Igual que en la mano izquierda, el dedo índice tiene una tecla más: desplázalo un poco hacia la izquierda para pulsar la h y devuélvelo enseguida a la j.\n"
        "\n"
        "Recuerda la regla del espacio: la barra espaciadora se pulsa con el pulgar de la mano contraria a la que escribió la última letra. En esta lección todas las letras las escribe la mano derecha, así que el espacio lo pulsarás con el pulgar izquierdo.\n"
        "\n"
        "Mantén la mano izquierda apoyada en su fila aunque ahora no la uses. No mires el teclado: busca cada tecla con el tacto y deja que los dedos se acostumbren a su posición.");

    // The advice on the space bar relies on the drill's groups ending in g and h by turns; if
    // lesson 3's groups change, this text has to change with them.
    intro(
        3,
        "Lección 3: toda la fila central.\n"
        "\n"
        "En esta lección trabajarán las dos manos a la vez sobre la fila central completa: a, s, d, f y g con la mano izquierda; ñ, l, k, j y h con la mano derecha.\n"
        "\n"
        "Fíjate bien en la barra espaciadora, porque ahora cambia de un grupo a otro. Después de escribir la g, que es de la mano izquierda, el espacio lo pulsa el pulgar derecho; después de la h, que es de la mano derecha, lo pulsa el pulgar izquierdo.\n"
        "\n"
        "Si el ejercicio te parece pesado, no te desanimes: repetir estos grupos es lo que fija la posición de los dedos, y todo lo que aprendas después se apoya en esta fila. Tómatelo con calma y busca un ritmo regular, aunque sea lento.");

    intro(
        4,
        "Lección 4: la fila superior, mano izquierda.\n"
        "\n"
        "Ahora subimos a la fila de arriba. La mano izquierda sigue apoyada en la fila central, y cada dedo sale de su tecla, sube a pulsar la suya y vuelve enseguida a su sitio:\n"
        "- el meñique, de la a a la q,\n"
        "- el anular, de la s a la w,\n"
        "- el corazón, de la d a la e,\n"
        "- el índice, de la f a la r y a la t.\n"
        "\n"
        "Mueve solo el dedo que trabaja, no toda la mano. Recuerda que el espacio lo pulsa el pulgar derecho.");

    intro(
        5,
        "Lección 5: la fila superior, mano derecha.\n"
        "\n"
        "Ahora es la mano derecha la que sube a la fila de arriba. Sigue apoyada en la fila central, y cada dedo sale de su tecla, pulsa la suya y vuelve enseguida a su sitio:\n"
        "- el meñique, de la ñ a la p,\n"
        "- el anular, de la l a la o,\n"
        "- el corazón, de la k a la i,\n"
        "- el índice, de la j a la u y a la y.\n"
        "\n"
        "Mueve solo el dedo que trabaja, no toda la mano. Recuerda que el espacio lo pulsa el pulgar izquierdo.");

    // Promises the groups of lessons 4 and 5 by turns, so the three drills of the top row have to
    // keep the same groups.
    intro(
        6,
        "Lección 6: toda la fila superior.\n"
        "\n"
        "Este ejercicio une los de las lecciones 4 y 5: escribirás la fila de arriba con las dos manos, alternando los grupos de cada una. Vigila el pulgar del espacio.");

    intro(
        7,
        "Lección 7: la fila inferior, mano izquierda.\n"
        "\n"
        "Ahora bajamos a la fila de abajo. Cada dedo de la mano izquierda baja desde su tecla de la fila central, pulsa la suya y regresa:\n"
        "- el meñique, de la a a la z,\n"
        "- el anular, de la s a la x,\n"
        "- el corazón, de la d a la c,\n"
        "- el índice, de la f a la v y a la b.\n"
        "\n"
        "Recuerda que las manos descansan siempre sobre la fila central: cualquier otra tecla es solo un viaje de ida y vuelta. Si pierdes la posición, busca con el tacto las marcas de la f y de la j.");

    intro(
        8,
        "Lección 8: la fila inferior, mano derecha.\n"
        "\n"
        "Le toca bajar a la mano derecha. Cada dedo sale de su tecla de la fila central, pulsa la suya en la fila de abajo y vuelve a su sitio:\n"
        "- el meñique pulsa el punto,\n"
        "- el anular pulsa la coma,\n"
        "- el corazón pulsa la m,\n"
        "- el índice pulsa la n.\n"
        "\n"
        "Como siempre, el espacio lo pone el pulgar de la mano contraria a la que escribió la última letra: aquí, el izquierdo. Las manos siguen descansando en la fila central. No mires el teclado.");

    intro(
        9,
        "Lección 9: toda la fila inferior.\n"
        "\n"
        "Este ejercicio une los de las lecciones 7 y 8: escribirás la fila de abajo con las dos manos, alternando los grupos de cada una. Vigila el pulgar del espacio.");

    intro(
        10,
        "Lección 10: todo el abecedario.\n"
        "\n"
        "Ya conoces todas las letras del teclado. Escribe el abecedario completo, y recuerda que la ñ es una letra más del alfabeto español.");

    intro(11, "Lección 11: palabras completas.\n"
              "\n"
              "Es hora de escribir palabras enteras. Cada palabra se repite varias veces seguidas.");

    // The last paragraph prepares the learner for capitals inside a word, such as "hiStoRia" in
    // this lesson's drill; they are meant to be there.
    intro(
        12,
        "Lección 12: las mayúsculas.\n"
        "\n"
        "Para escribir una letra mayúscula se mantiene pulsada la tecla de mayúsculas mientras se pulsa la letra. Hay una tecla de mayúsculas a cada lado del teclado, y la regla es la misma que la del espacio: se pulsa con el dedo meñique de la mano contraria a la que escribe la letra.\n"
        "\n"
        "Por ejemplo, para escribir la A, el meñique derecho mantiene pulsada la tecla de mayúsculas mientras el meñique izquierdo pulsa la a. Para escribir la J, el meñique izquierdo pulsa la tecla de mayúsculas y el índice derecho pulsa la j.\n"
        "\n"
        "Suelta la tecla de mayúsculas en cuanto hayas escrito la letra y devuelve el dedo a su sitio. En este ejercicio las mayúsculas aparecen en cualquier parte de la palabra, así que atento a cada letra.");

    // Names the place of the accent key on Spain's keyboard. construirLatinoamerica writes its own
    // version of this text, so a change in the rest of the wording has to be made in both.
    intro(
        13,
        "Lección 13: los acentos.\n"
        "\n"
        "En el teclado español, la tecla del acento está justo a la derecha de la ñ y se pulsa con el dedo meñique derecho, que luego vuelve a su sitio. Primero se pulsa el acento y después la vocal: el acento aparece sobre ella. Si la vocal es mayúscula, usa además la tecla de mayúsculas.");

    intro(
        14,
        "Lección 14: un texto de verdad.\n"
        "\n"
        "Por primera vez escribirás un texto completo, con mayúsculas, acentos y signos de puntuación. Ve despacio, cuida cada tecla y no mires el teclado.");

    // The hands split the row between 6 and 7, and the drills follow that: "123456" here and
    // "0987" in lesson 16. Moving a digit to the other hand means changing both texts and the
    // drills of lessons 15 to 17.
    intro(
        15,
        "Lección 15: la fila de los números, mano izquierda.\n"
        "\n"
        "La fila de los números es la más alejada de la fila central, así que estos viajes son más largos. Calcula bien la distancia y vuelve siempre a tu sitio. Con la mano izquierda:\n"
        "- el meñique, desde la a, pulsa el 1,\n"
        "- el anular, desde la s, pulsa el 2,\n"
        "- el corazón, desde la d, pulsa el 3,\n"
        "- el índice, desde la f, pulsa el 4, el 5 y el 6.\n"
        "\n"
        "El 6 es la tecla más lejana del índice: estira el dedo sin mover la mano de su sitio. El espacio, como siempre, con el pulgar de la mano contraria: aquí, el derecho.");

    intro(
        16,
        "Lección 16: la fila de los números, mano derecha.\n"
        "\n"
        "Con la mano derecha, el meñique no se usa en esta fila. Los demás dedos suben desde su tecla de la fila central:\n"
        "- el anular pulsa el 0,\n"
        "- el corazón pulsa el 9,\n"
        "- el índice pulsa el 8 y el 7.\n"
        "\n"
        "El espacio, con el pulgar izquierdo.");

    intro(
        17,
        "Lección 17: toda la fila de los números.\n"
        "\n"
        "Este ejercicio une los de las lecciones 15 y 16: escribirás los números con las dos manos, alternando los grupos.");

    // The list of signs is the one for Spain's keyboard, with the middle dot. The Latin American
    // table replaces this whole text, so it too has a second copy to keep in step.
    intro(
        18,
        "Lección 18: números y caracteres especiales.\n"
        "\n"
        "Ahora los números aparecen en su contexto: fechas, precios y otras cifras con sentido. También usarás los caracteres que se escriben con la tecla de mayúsculas sobre la fila de los números, como ! $ % & / ( ) = y ·. La regla es la de las mayúsculas: la tecla de mayúsculas la pulsa la mano contraria.");

    intro(
        19,
        "Lección 19: practicar escribiendo.\n"
        "\n"
        "Ya conoces todas las teclas. Las lecciones que quedan sirven para practicar lo aprendido escribiendo textos.");

    intro(
        20,
        "Lección 20: la última lección.\n"
        "\n"
        "Has llegado al final del curso. Demuestra todo lo que has aprendido en este último texto. ¡Ánimo, ya casi está!");

    // The home row, one hand and then both.
    ejercicio(1, repetir("asdfg", 77));
    // The ñ takes two bytes in UTF-8 and one in CP-1252, so the 685 bytes generated here are
    // stored as 98 * 5 + 97 = 587 characters.
    ejercicio(2, repetir("ñlkjh", 98));
    // 96 groups in all, 48 for each hand: 96 * 5 + 95 = 575 characters.
    ejercicio(3, alternar("asdfg", "ñlkjh", 96));
    // The top row.
    ejercicio(4, repetir("qwert", 84));
    ejercicio(5, repetir("poiuy", 84));
    // Each hand gets 42 groups, so this drill is as long as those of lessons 4 and 5: 84 * 5 + 83
    // = 503 characters.
    ejercicio(6, alternar("qwert", "poiuy", 84));
    // The bottom row; in lesson 9 the right hand's group is ".,mnn", five keys like the left hand's.
    ejercicio(7, repetir("zxcvb", 84));
    // A group of four keys needs more repetitions for a similar length: 90 * 4 + 89 = 449
    // characters.
    ejercicio(8, repetir(".,mn", 90));
    // With five keys on each side the drill comes to 503 characters, the same as lesson 7's.
    ejercicio(9, alternar("zxcvb", ".,mnn", 84));
    // The whole alphabet with ñ in its place; the course has always ended it "wyxz", not "wxyz".
    ejercicio(10, repetir("abcdefghijklmnñopqrstuvwyxz", 18));
    // 21 words four times each, 84 in all. The dots of "etc..." are part of the word and are typed
    // in each repetition.
    ejercicio(11, palabras({{"hola", 4},  {"uno", 4},   {"tiempo", 4}, {"bicho", 4},   {"internet", 4},
                            {"casa", 4},  {"moto", 4},  {"azul", 4},   {"niño", 4},    {"huerto", 4},
                            {"web", 4},   {"boa", 4},   {"error", 4},  {"punto", 4},   {"hidra", 4},
                            {"todo", 4},  {"yelmo", 4}, {"araña", 4},  {"hidalgo", 4}, {"etc...", 4},
                            {"quinto", 4}}));
    // Capitals are typed exactly as written here, so the odd ones must survive any tidying.
    // "Hipótesis" and "HipóTesis" share four repetitions, two each, and so do "caMINo" and
    // "caMINO": 60 words in all.
    ejercicio(12, palabras({{"Tierra", 4},
                            {"Hipótesis", 2},
                            {"HipóTesis", 2},
                            {"AnteMano", 4},
                            {"Sal", 4},
                            {"hiStoRia", 4},
                            {"OleO", 4},
                            {"caMINo", 2},
                            {"caMINO", 2},
                            {"ESTRELLA", 4},
                            {"uVa", 4},
                            {"SorDo", 4},
                            {"MAr", 4},
                            {"Quinto", 4},
                            {"PRoSA", 4},
                            {"CarComa", 4},
                            {"MaYor", 4}}));
    // Words without an accent ("antes", "viva", "AlTo") are mixed in with the accented ones. "DíA"
    // has a small accented vowel between two capitals, so Shift has to be released for the accent
    // and the vowel.
    ejercicio(13, palabras({{"Camión", 4},
                            {"Almogía", 4},
                            {"rápido", 4},
                            {"María", 4},
                            {"programación", 4},
                            {"bolígrafo", 4},
                            {"antes", 4},
                            {"DíA", 4},
                            {"ratón", 4},
                            {"viva", 4},
                            {"AlTo", 4},
                            {"pluTón", 4}}));
    // The compiler joins these pieces into one line, so each piece but the last ends in its own
    // space; without it two words would run together in the drill.
    ejercicio(
        14, "Hasta ahora hemos escrito simplemente palabras, pero ya es hora de escribir un texto de verdad. "
            "En este ejercicio hay mayúsculas, tildes y signos de puntuación; "
            "no te preocupes si al principio vas despacio. "
            "La rapidez llega con la práctica diaria. "
            "Mira la pantalla y no el teclado; "
            "tus dedos ya saben dónde está cada tecla. "
            "Cuando acabes una frase, respira y sigue con calma. "
            "No importa cometer algún fallo, lo que cuenta es avanzar un poco cada día. "
            "Dedica unos minutos cada tarde y lo notarás muy pronto. "
            "Mucho ánimo y a trabajar.");
    // The number row.
    ejercicio(15, repetir("123456", 56));
    ejercicio(16, repetir("0987", 84));
    // The groups differ in length, so the total is 40 * 6 + 40 * 4 + 79 = 479 characters, and the
    // left hand types more digits than the right.
    ejercicio(17, alternar("123456", "0987", 80));
    // construirLatinoamerica looks for "= · y vuelve" in this text to change the sign. Rewording
    // that spot, or its spaces, means changing the search there too.
    ejercicio(
        18,
        "1981 1365 3865 3829 4564 1247 Una hogaza de pan cuesta 2,40$ y la leche 0,95$, pero en 1992 todo era un 30% más barato. "
        "Bajo el número 17 del barrio vive un guitarrista. "
        "Usa bien la tecla de mayúsculas para escribir ! "
        "$ % & / ( ) = · y vuelve a los números 2468 1357 9070 5613. "
        "Un 50% de la clase lo consigue rápidamente. "
        "Buen trabajo.");
    // The opening signs ¡ and ( and their closing pairs are part of what is typed. Like the other
    // texts it holds no line break, so the drill is a single paragraph.
    ejercicio(
        19,
        "En 1980 nació Paco, el menor de tres hermanos, en un pueblo junto al mar. "
        "Su abuela le regaló una vieja máquina de escribir al cumplir 8 años, y desde ese día no dejó de inventar cuentos (algunos muy largos). "
        "¡Qué ruido hacía la máquina! "
        "Sus hermanos se quejaban cada noche, pero Paco seguía y seguía. "
        "Su primer premio llegó a los 13 años. "
        "Nadie lo podía creer, y aún hoy lo guarda. "
        "Quien quiera leerlos los encuentra en la biblioteca. "
        "Paco dice que el secreto es escribir un poco cada día. "
        "¡Qué razón tiene!");
    ejercicio(20,
              "Enhora buena, estas a punto de completar las 20 lecciones del curso. "
              "Ahora ya sabes dónde está cada tecla y cómo colocar las manos; "
              "el resto es cuestión de práctica. "
              "Escribe a diario, aunque sea brevemente, y verás cómo tu velocidad aumenta sin darte cuenta. "
              "Mantén siempre la vista en la pantalla y los dedos en su lugar. "
              "Si algún día te cuesta, repite alguna lección anterior; "
              "también así se aprende. "
              "Muchísima suerte y hasta pronto ;)");
    return t;
}

// The Latin American course: Spain's, with the texts that name a key's place told for
// the Latin American keyboard, in the same words where the place is the same.
std::vector<TLeccion> construirLatinoamerica() {
    // A copy, not a reference: the edits below must not reach Spain's table, which other callers
    // hold. The call builds that table first if nobody has asked for it yet.
    std::vector<TLeccion> t = catalogoLecciones();
    auto intro = [&t](int n, const char* utf8) { t[n].introduccion = cp1252::deUtf8(utf8); };
    // The same text as Spain's but for the keyboard's name and the key beside the accent, p
    // instead of ñ. The drill is not touched, as the words to type are the same.
    intro(
        13,
        "Lección 13: los acentos.\n"
        "\n"
        "En el teclado latinoamericano, la tecla del acento está justo a la derecha de la p y se pulsa con el dedo meñique derecho, que luego vuelve a su sitio. Primero se pulsa el acento y después la vocal: el acento aparece sobre ella. Si la vocal es mayúscula, usa además la tecla de mayúsculas.");
    // Here # joins the list and the middle dot leaves it, to agree with the change made to the
    // drill below.
    intro(
        18,
        "Lección 18: números y caracteres especiales.\n"
        "\n"
        "Ahora los números aparecen en su contexto: fechas, precios y otras cifras con sentido. También usarás los caracteres que se escriben con la tecla de mayúsculas sobre la fila de los números, como ! # $ % & / ( ) y =. La regla es la de las mayúsculas: la tecla de mayúsculas la pulsa la mano contraria.");
    // Shift with 3 gives # on this keyboard (· needs Alt Gr): the drill's row of Shift
    // characters ends with it.
    std::string& ejercicio = t[18].ejercicio;
    // The table is already in CP-1252, where the middle dot is the single byte B7, so the search
    // text must be converted as well: its UTF-8 form, C2 B7, would not be found. The words around
    // the sign tie the change to this one place in the drill.
    const std::string antes = cp1252::deUtf8("= \xC2\xB7 y vuelve"), despues = cp1252::deUtf8("= # y vuelve");
    const std::size_t donde = ejercicio.find(antes);
    // Stops a debug build when the drill was reworded and the search no longer matches. In a
    // release build the test that follows skips the replacement, which would throw with npos, and
    // the drill keeps Spain's sign.
    Q_ASSERT(donde != std::string::npos);
    if (donde != std::string::npos)
        ejercicio.replace(donde, antes.size(), despues);
    return t;
}

} // namespace

// Picks the table by keyboard: `espana` gives Spain's and any other value the Latin American one,
// so a new keyboard added to TTeclado would get that course until it has a branch here.
const std::vector<TLeccion>& catalogoLecciones(TTeclado teclado) {
    if (teclado == TTeclado::espana)
        return catalogoLecciones();
    // Built on the first call that gets here and kept until the program ends, so the references
    // handed out stay good. The language makes this first construction happen once even with
    // several threads.
    static const std::vector<TLeccion> tabla = construirLatinoamerica();
    return tabla;
}

// Entry 0, the welcome, counts as valid here. A number out of range, such as -1, gives lesson 1's
// text instead of reading outside the table; numeroLecciones must therefore stay below the table's
// size.
const std::string& introduccionDe(int n, TTeclado teclado) {
    const auto& t = catalogoLecciones(teclado);
    return (n >= 0 && n <= numeroLecciones) ? t[n].introduccion : t[1].introduccion;
}

// Starts at 1, unlike introduccionDe: entry 0 is given no drill, so asking for it returns lesson
// 1's.
const std::string& ejercicioDe(int n, TTeclado teclado) {
    const auto& t = catalogoLecciones(teclado);
    return (n >= 1 && n <= numeroLecciones) ? t[n].ejercicio : t[1].ejercicio;
}

// Spain's table, shared by both courses: construirLatinoamerica starts from it. It must not call
// the overload with a keyboard, which comes back here for `espana`.
const std::vector<TLeccion>& catalogoLecciones() {
    static const std::vector<TLeccion> tabla = construir();
    return tabla;
}

// Calls both tables for the sake of their first construction, so that the conversion of all the
// texts is done here and not when the first lesson is opened. Calling it again does nothing more,
// and leaving it out just delays the work.
void construirCatalogo() {
    catalogoLecciones();
    catalogoLecciones(TTeclado::latinoamerica);
}

// Spain's course, with the same range as the version that takes a keyboard: 0 is the welcome, and
// a number outside the course falls back to lesson 1.
const std::string& introduccionDe(int n) {
    const auto& t = catalogoLecciones();
    return (n >= 0 && n <= numeroLecciones) ? t[n].introduccion : t[1].introduccion;
}

// The reference points into the static table, so a caller may keep it without copying the text.
// The range rule must match the other ejercicioDe, or the two courses would answer a wrong number
// differently.
const std::string& ejercicioDe(int n) {
    const auto& t = catalogoLecciones();
    return (n >= 1 && n <= numeroLecciones) ? t[n].ejercicio : t[1].ejercicio;
}
