#pragma once
// ConexionServidor: how the program reaches the central registry on a PostgreSQL server: the
// connection's parameters, opening a connection with short time limits, and
// turning the server's failures into Spanish messages that tell a network
// failure (the evaluation waits in the outbox) from any other.

#include "core/data/record_set.h"

#include <QSqlDatabase>
#include <QString>

class QSqlError;

struct ConexionServidor {
    QString servidor;  // host name or address; empty: the local socket
    int puerto = 5432;
    QString base;
    QString usuario;
    // Never written to a file, a message or a log. Empty: libpq takes
    // PGPASSWORD or ~/.pgpass.
    QString clave;
    // libpq's sslmode: disable, allow, prefer, require, verify-ca,
    // verify-full; empty: the default, modoTlsEfectivo().
    QString modoTls;
    QString certificadoCa;  // sslrootcert: the authority (CA) that signed the server's certificate

    // Seconds the program waits for the server to answer a connection, and
    // for one statement.
    int esperaConexion = 4;
    int esperaSentencia = 15;

    // postgresql://usuario[:clave]@servidor[:puerto]/base?sslmode=...&sslrootcert=...
    // Returns false, with `error` in Spanish, for anything else.
    static bool desdeUrl(const QString &url, ConexionServidor &conexion, QString *error = nullptr);
    // The mode used: the one chosen, or verify-full when a CA is
    // configured and require when none is. prefer and disable are used only
    // when chosen.
    QString modoTlsEfectivo() const;
    // libpq's channel_binding for that mode: "require" whenever TLS is, so
    // that a server that cannot prove it holds the password (SCRAM over this
    // very TLS connection) is refused even without a CA; "prefer" otherwise,
    // and on the local socket (no host, or a folder), which has no TLS.
    QString enlaceCanal() const;
    // The URL without the password.
    QString url() const;
    // "servidor:puerto/base", as messages name the server.
    QString nombre() const;
    bool valida() const { return !base.isEmpty(); }
};

// A failure of the server; `red` when the server could not be reached or
// did not answer in time, so the same request may succeed later.
class ErrorServidor : public ErrorDatos {
public:
    ErrorServidor(const QString &mensaje, bool red, const QString &estado = QString())
        : ErrorDatos(mensaje), red_(red), estado_(estado)
    {
    }
    bool red() const { return red_; }
    // The server's SQLSTATE, when the server answered.
    const QString &estado() const { return estado_; }

private:
    bool red_;
    QString estado_;
};

namespace Servidor {
// Opens a QPSQL connection named `nombreConexion` (added when missing) and
// sets its statement time limit. Throws ErrorServidor.
QSqlDatabase abrir(const ConexionServidor &c, const QString &nombreConexion);
// Closes and removes the connection.
void cerrar(const QString &nombreConexion);
// The Spanish message of a failed connection or statement: `que` says what
// was being done; the server's own text follows as detail, with the
// password removed. Network failures give red().
ErrorServidor error(const ConexionServidor &c, const QString &que, const QSqlError &e, bool alConectar = false);
// A name for a new connection.
QString nuevaConexion(const char *prefijo);
}  // namespace Servidor
