-- PostgreSQL: the Oracle functions the statements use, the session-private tables and the
-- plant's routines. Oracle packages become functions named <package>_<routine> in the
-- package's schema; the Oracle functions themselves live in public, beside DUAL.

-- NVL(a, b): b when a is null or, as Oracle stores no empty text, empty.
CREATE OR REPLACE FUNCTION public.nvl(a anycompatible, b anycompatible)
RETURNS anycompatible LANGUAGE sql STABLE AS
$$ SELECT CASE WHEN a IS NULL OR a::text = '' THEN b ELSE a END $$;

-- DECODE(expr, search1, result1, ... [, default]). The expression and its searches share one
-- type (numbers, texts or dates, so that DECODE(numero, 1, 'texto', '') resolves), the
-- results another. Null (or empty text) matches null. One function per number of pairs.
DO $decode$
DECLARE
    t text;
    pairs int;
    with_default boolean;
    args text;
    body text;
BEGIN
    FOREACH t IN ARRAY ARRAY['numeric', 'text', 'timestamp'] LOOP
        FOR pairs IN 1..10 LOOP
            FOREACH with_default IN ARRAY ARRAY[false, true] LOOP
                args := 'e ' || t;
                body := 'CASE';
                FOR i IN 1..pairs LOOP
                    args := args || format(', s%s %s, r%s anycompatible', i, t, i);
                    IF t = 'text' THEN
                        body := body || format(
                            ' WHEN (CASE WHEN e IS NULL OR e = '''' THEN s%1$s IS NULL OR s%1$s = '''' ELSE e = s%1$s END) THEN r%1$s', i);
                    ELSE
                        body := body || format(
                            ' WHEN (CASE WHEN e IS NULL THEN s%1$s IS NULL ELSE e = s%1$s END) THEN r%1$s', i);
                    END IF;
                END LOOP;
                IF with_default THEN
                    args := args || ', d anycompatible';
                    body := body || ' ELSE d';
                END IF;
                body := body || ' END';
                EXECUTE format('CREATE OR REPLACE FUNCTION public.decode(%s) RETURNS anycompatible '
                               'LANGUAGE sql IMMUTABLE AS %L', args, 'SELECT ' || body);
            END LOOP;
        END LOOP;
    END LOOP;
END
$decode$;

-- TRUNC(date [, 'DD'|'MM'|'YYYY']): midnight of the day (first day of the month or year).
CREATE OR REPLACE FUNCTION public.trunc(d timestamp)
RETURNS timestamp LANGUAGE sql IMMUTABLE AS
$$ SELECT date_trunc('day', d) $$;

CREATE OR REPLACE FUNCTION public.trunc(d timestamp, fmt text)
RETURNS timestamp LANGUAGE sql IMMUTABLE AS
$$ SELECT date_trunc(CASE upper(fmt) WHEN 'MM' THEN 'month' WHEN 'MON' THEN 'month' WHEN 'MONTH' THEN 'month'
                                     WHEN 'YYYY' THEN 'year' WHEN 'YEAR' THEN 'year' WHEN 'YY' THEN 'year'
                                     ELSE 'day' END, d) $$;

-- The server clock: local time to the second, shifted by the setting
-- vorna.clock_offset_seconds when a test has set it.
CREATE OR REPLACE FUNCTION vorna.vorna_sysdate()
RETURNS timestamp LANGUAGE sql STABLE AS
$$ SELECT (LOCALTIMESTAMP(0)
           + make_interval(secs => COALESCE(NULLIF(current_setting('vorna.clock_offset_seconds', true), '')::double precision, 0)))::timestamp(0) $$;

CREATE OR REPLACE VIEW public.dual AS SELECT 'X'::varchar(1) AS dummy, vorna.vorna_sysdate() AS sysdate;

-- Key of this connection's session-private rows: made on first use, kept for the session.
CREATE OR REPLACE FUNCTION vorna.vorna_session_key()
RETURNS text LANGUAGE plpgsql STABLE AS
$$
DECLARE
    k text := current_setting('vorna.session_key', true);
BEGIN
    IF k IS NULL OR k = '' THEN
        k := replace(gen_random_uuid()::text, '-', '');
        PERFORM set_config('vorna.session_key', k, false);
    END IF;
    RETURN k;
END
$$;

-- Session-private rows: each base table carries the owning session's key, and the public
-- name is a view that shows, inserts and deletes only the current session's rows.

CREATE TABLE vorna.vorna_session_dados (
    session_key VARCHAR(64) DEFAULT vorna.vorna_session_key() NOT NULL,
    name VARCHAR(200),
    c_value VARCHAR(4000),
    n_value NUMERIC
);
CREATE INDEX ix_vorna_session_dados ON vorna.vorna_session_dados (session_key, name);

CREATE VIEW vorna.vorna_session AS
    SELECT name, c_value, n_value FROM vorna.vorna_session_dados
    WHERE session_key = vorna.vorna_session_key()
    WITH CHECK OPTION;

CREATE TABLE vorna_fis.inconsistencia_contabilizacao_dados (
    session_key VARCHAR(64) DEFAULT vorna.vorna_session_key() NOT NULL,
    codigo_empresa NUMERIC,
    data TIMESTAMP(0),
    chave NUMERIC,
    especie VARCHAR(60),
    documento VARCHAR(60),
    descricao_erro VARCHAR(4000)
);
CREATE INDEX ix_inconsistencia_contab_dados ON vorna_fis.inconsistencia_contabilizacao_dados (session_key);

CREATE VIEW vorna_fis.inconsistencia_contabilizacao AS
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM vorna_fis.inconsistencia_contabilizacao_dados
    WHERE session_key = vorna.vorna_session_key()
    WITH CHECK OPTION;

-- Inconsistencies found by this session's online accounting posting and not yet recorded:
-- what the accounting package keeps in memory between the failed posting and
-- grava_inconsistencia / zera_inconsistencia.
CREATE TABLE vorna_fis.inconsistencia_pendente_dados (
    session_key VARCHAR(64) DEFAULT vorna.vorna_session_key() NOT NULL,
    codigo_empresa NUMERIC,
    data TIMESTAMP(0),
    chave NUMERIC,
    especie VARCHAR(60),
    documento VARCHAR(60),
    descricao_erro VARCHAR(4000)
);
CREATE INDEX ix_inconsistencia_pend_dados ON vorna_fis.inconsistencia_pendente_dados (session_key);

CREATE VIEW vorna_fis.inconsistencia_pendente AS
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM vorna_fis.inconsistencia_pendente_dados
    WHERE session_key = vorna.vorna_session_key()
    WITH CHECK OPTION;

-- VORNA.PKG_VORNA: the session's current company, 1 until a company is set.
CREATE OR REPLACE FUNCTION vorna.pkg_vorna_get_empresa()
RETURNS numeric LANGUAGE sql STABLE AS
$$ SELECT CASE current_setting('vorna.empresa', true)
              WHEN 'NULL' THEN NULL
              WHEN '' THEN 1
              ELSE COALESCE(current_setting('vorna.empresa', true)::numeric, 1) END $$;

CREATE OR REPLACE FUNCTION vorna.pkg_vorna_set_empresa(p_empresa numeric)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
    PERFORM set_config('vorna.empresa', COALESCE(trim_scale(p_empresa)::text, 'NULL'), false);
END
$$;

-- VORNA.SET_NLS_PARAMETERS: the session's language settings, kept for whoever asks.
CREATE OR REPLACE FUNCTION vorna.set_nls_parameters()
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
    PERFORM set_config('vorna.nls_date_format', 'DD/MM/YYYY HH24:MI:SS', false);
    PERFORM set_config('vorna.nls_numeric_characters', ',.', false);
    PERFORM set_config('vorna.nls_language', 'BRAZILIAN PORTUGUESE', false);
END
$$;

-- The role VORNA_USER: the plant's grants are not modelled here; the session only records
-- that the role was asked for.
CREATE OR REPLACE FUNCTION vorna.vorna_set_role(p_senha text)
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
    PERFORM set_config('vorna.role', 'VORNA_USER', false);
END
$$;

-- VORNA.PKG_ERRO.MENSAGEM_ERRO: the catalogue's operator message for a raw failure text, or a
-- general message that still carries the failure's first line.
CREATE OR REPLACE FUNCTION vorna.pkg_erro_mensagem_erro(p_erro text)
RETURNS text LANGUAGE plpgsql STABLE AS
$$
DECLARE
    v_linha text;
    v_texto text;
    v_mensagem text;
BEGIN
    SELECT left(btrim(l), 500) INTO v_linha
    FROM regexp_split_to_table(COALESCE(p_erro, ''), '[' || chr(13) || chr(10) || ']+') AS l
    WHERE btrim(l) <> ''
    LIMIT 1;
    v_linha := COALESCE(v_linha, '');
    -- Without the codes that lead it: the layer's engine code (PG-<SQLSTATE>, SQLITE_<name>),
    -- then an ORA- number a routine raised.
    v_texto := regexp_replace(v_linha, '^(ERRO[RS]?:\s*)?(PG-[0-9A-Z]{5}:\s*|SQLITE_[A-Z_]+:\s*)?(ORA-[0-9]{5}:\s*)?', '');

    SELECT m.mensagem INTO v_mensagem
    FROM vorna.mensagem_erro_catalogo m
    WHERE upper(COALESCE(p_erro, '')) LIKE upper(m.padrao)
    ORDER BY m.prioridade DESC, m.id_mensagem_erro
    LIMIT 1;

    IF v_mensagem IS NULL THEN
        v_mensagem := 'Erro inesperado no banco de dados. Informe o suporte.';
        IF v_linha <> '' THEN
            v_mensagem := v_mensagem || chr(10) || v_linha;
        END IF;
        RETURN v_mensagem;
    END IF;
    RETURN replace(v_mensagem, '%TEXTO%', v_texto);
END
$$;

-- VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA: records the session's pending
-- inconsistencies of the failed posting.
CREATE OR REPLACE FUNCTION vorna_fis.pkg_inconsistencia_contabil_grava_inconsistencia()
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
    INSERT INTO vorna_fis.inconsistencia_contabilizacao
        (codigo_empresa, data, chave, especie, documento, descricao_erro)
    SELECT codigo_empresa, data, chave, especie, documento, descricao_erro
    FROM vorna_fis.inconsistencia_pendente;
END
$$;

-- VORNA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA: forgets the pending ones.
CREATE OR REPLACE FUNCTION vorna_fis.pkg_inconsistencia_contabil_zera_inconsistencia()
RETURNS void LANGUAGE plpgsql AS
$$
BEGIN
    DELETE FROM vorna_fis.inconsistencia_pendente;
END
$$;

-- The online accounting posting: fails, as the plant's posting does, while the session holds
-- inconsistencies. Tests make it fail by inserting into vorna_fis.inconsistencia_pendente.
CREATE OR REPLACE FUNCTION public.contabiliza_online()
RETURNS numeric LANGUAGE plpgsql AS
$$
DECLARE
    v_pendentes bigint;
BEGIN
    SELECT count(*) INTO v_pendentes FROM vorna_fis.inconsistencia_pendente;
    IF v_pendentes > 0 THEN
        RAISE EXCEPTION USING ERRCODE = 'P0001',
            MESSAGE = format('ORA-20001: CTB_ONLINE - Falha na contabilização online: %s inconsistência(s)', v_pendentes);
    END IF;
    RETURN 1;
END
$$;

-- VORNA_PEC.PKG_LOTE_ABATE.PROPRIEDADE_RURAL_LOTE_CIDADE: "PROPERTY - TOWN/UF" of a lot.
CREATE OR REPLACE FUNCTION vorna_pec.pkg_lote_abate_propriedade_rural_lote_cidade(p_id_lote_abate numeric)
RETURNS text LANGUAGE sql STABLE AS
$$
    SELECT NULLIF(COALESCE(pr.nome, '')
                  || CASE WHEN COALESCE(ci.nome, '') = '' THEN ''
                          ELSE ' - ' || ci.nome || CASE WHEN COALESCE(ci.uf, '') = '' THEN '' ELSE '/' || ci.uf END
                     END, '')
    FROM vorna_pec.lote_abate la
    JOIN vorna_pec.propriedade_rural pr ON pr.id_propriedade_rural = la.id_propriedade_rural
    LEFT JOIN vorna_pec.cidade ci ON ci.id_cidade = pr.id_cidade
    WHERE la.id_lote_abate = p_id_lote_abate
$$;
