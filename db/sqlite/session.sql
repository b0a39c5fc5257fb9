-- SQLite: objects that depend on the connection. Every connection registers the functions
-- used here (vorna_session_key, vorna_sysdate) before it touches these objects.

-- One-row table of Oracle statements; SYSDATE is the server clock in our date text form.
CREATE VIEW main.dual AS SELECT 'X' AS dummy, vorna_sysdate() AS sysdate;

-- Session-private rows: each base table carries the owning connection's key, and the public
-- name is a view that shows, inserts and deletes only the current connection's rows.

CREATE TABLE vorna.vorna_session_dados (
    session_key VARCHAR(64) NOT NULL,
    name VARCHAR(200),
    c_value VARCHAR(4000),
    n_value NUMERIC
);
CREATE INDEX vorna.ix_vorna_session_dados ON vorna_session_dados (session_key, name);

CREATE VIEW vorna.vorna_session AS
    SELECT name, c_value, n_value FROM vorna_session_dados WHERE session_key = vorna_session_key();

CREATE TRIGGER vorna.vorna_session_ins INSTEAD OF INSERT ON vorna_session
BEGIN
    INSERT INTO vorna_session_dados (session_key, name, c_value, n_value)
    VALUES (vorna_session_key(), new.name, new.c_value, new.n_value);
END;

CREATE TRIGGER vorna.vorna_session_upd INSTEAD OF UPDATE ON vorna_session
BEGIN
    UPDATE vorna_session_dados SET name = new.name, c_value = new.c_value, n_value = new.n_value
    WHERE session_key = vorna_session_key() AND name IS old.name AND c_value IS old.c_value
      AND n_value IS old.n_value;
END;

CREATE TRIGGER vorna.vorna_session_del INSTEAD OF DELETE ON vorna_session
BEGIN
    DELETE FROM vorna_session_dados
    WHERE session_key = vorna_session_key() AND name IS old.name AND c_value IS old.c_value
      AND n_value IS old.n_value;
END;

-- Recorded accounting inconsistencies of this session.
CREATE TABLE vorna_fis.inconsistencia_contabilizacao_dados (
    session_key VARCHAR(64) NOT NULL,
    codigo_empresa NUMERIC,
    data TIMESTAMP(0),
    chave NUMERIC,
    especie VARCHAR(60),
    documento VARCHAR(60),
    descricao_erro VARCHAR(4000)
);
CREATE INDEX vorna_fis.ix_inconsistencia_contab_dados ON inconsistencia_contabilizacao_dados (session_key);

CREATE VIEW vorna_fis.inconsistencia_contabilizacao AS
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM inconsistencia_contabilizacao_dados WHERE session_key = vorna_session_key();

CREATE TRIGGER vorna_fis.inconsistencia_contabilizacao_ins INSTEAD OF INSERT ON inconsistencia_contabilizacao
BEGIN
    INSERT INTO inconsistencia_contabilizacao_dados
        (session_key, codigo_empresa, data, chave, especie, documento, descricao_erro)
    VALUES (vorna_session_key(), new.codigo_empresa, coalesce(datetime(new.data), new.data), new.chave,
            new.especie, new.documento, new.descricao_erro);
END;

CREATE TRIGGER vorna_fis.inconsistencia_contabilizacao_del INSTEAD OF DELETE ON inconsistencia_contabilizacao
BEGIN
    DELETE FROM inconsistencia_contabilizacao_dados
    WHERE session_key = vorna_session_key() AND codigo_empresa IS old.codigo_empresa AND data IS old.data
      AND chave IS old.chave AND especie IS old.especie AND documento IS old.documento
      AND descricao_erro IS old.descricao_erro;
END;

-- Inconsistencies found by the online accounting posting of this session and not yet
-- recorded: what the accounting package keeps in memory between the failed posting and
-- grava_inconsistencia / zera_inconsistencia.
CREATE TABLE vorna_fis.inconsistencia_pendente_dados (
    session_key VARCHAR(64) NOT NULL,
    codigo_empresa NUMERIC,
    data TIMESTAMP(0),
    chave NUMERIC,
    especie VARCHAR(60),
    documento VARCHAR(60),
    descricao_erro VARCHAR(4000)
);
CREATE INDEX vorna_fis.ix_inconsistencia_pend_dados ON inconsistencia_pendente_dados (session_key);

CREATE VIEW vorna_fis.inconsistencia_pendente AS
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM inconsistencia_pendente_dados WHERE session_key = vorna_session_key();

CREATE TRIGGER vorna_fis.inconsistencia_pendente_ins INSTEAD OF INSERT ON inconsistencia_pendente
BEGIN
    INSERT INTO inconsistencia_pendente_dados
        (session_key, codigo_empresa, data, chave, especie, documento, descricao_erro)
    VALUES (vorna_session_key(), new.codigo_empresa, coalesce(datetime(new.data), new.data), new.chave,
            new.especie, new.documento, new.descricao_erro);
END;

CREATE TRIGGER vorna_fis.inconsistencia_pendente_del INSTEAD OF DELETE ON inconsistencia_pendente
BEGIN
    DELETE FROM inconsistencia_pendente_dados
    WHERE session_key = vorna_session_key() AND codigo_empresa IS old.codigo_empresa AND data IS old.data
      AND chave IS old.chave AND especie IS old.especie AND documento IS old.documento
      AND descricao_erro IS old.descricao_erro;
END;
