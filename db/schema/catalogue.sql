-- Operator messages for raw failure texts. Patterns are LIKE patterns matched against the
-- upper-cased failure text; the highest PRIORIDADE wins, then the lowest id.
-- %TEXTO% stands for the failure's first line without its leading error codes.
-- Each engine's failures are told apart by its own codes, never by its words, which follow the
-- server's and the station's language: Oracle's ORA- numbers; PostgreSQL's SQLSTATE, which the
-- database layer puts first as PG-<code> (PG-08001, PG-08004 and PG-28P01 are the layer's own,
-- for a link that could not be made); SQLite's result code names (SQLITE_BUSY: ...), whose
-- SQLITE_ERROR covers a missing table, a missing column and bad syntax alike, told apart by
-- SQLite's messages, which are never translated.
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (1, '%ORA-20___:%', 10, '%TEXTO%');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (2, '%ORA-00001%', 50, 'Registro já cadastrado: o valor informado já existe.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (3, '%SQLITE_CONSTRAINT_UNIQUE%', 40, 'Registro já cadastrado: o valor informado já existe.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (4, '%PG-23505%', 40, 'Registro já cadastrado: o valor informado já existe.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (5, '%ORA-02292%', 50, 'O registro não pode ser excluído: há outros registros que dependem dele.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (6, '%ORA-02291%', 50, 'Registro relacionado não encontrado: verifique os códigos informados.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (7, '%SQLITE_CONSTRAINT_FOREIGNKEY%', 40, 'Operação não permitida: o registro está relacionado a outros dados.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (8, '%ORA-01400%', 50, 'Campo obrigatório não informado.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (9, '%SQLITE_CONSTRAINT_NOTNULL%', 40, 'Campo obrigatório não informado.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (10, '%PG-23502%', 40, 'Campo obrigatório não informado.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (11, '%ORA-00054%', 50, 'Registro em uso por outro usuário. Aguarde e tente novamente.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (12, '%SQLITE_BUSY%', 40, 'Registro em uso por outro usuário. Aguarde e tente novamente.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (13, '%PG-55P03%', 40, 'Registro em uso por outro usuário. Aguarde e tente novamente.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (14, '%ORA-03113%', 50, 'Sem comunicação com o banco de dados. Verifique a rede e tente novamente.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (15, '%ORA-03114%', 50, 'Sem comunicação com o banco de dados. Verifique a rede e tente novamente.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (16, '%ORA-12541%', 50, 'Sem comunicação com o banco de dados. Verifique a rede e tente novamente.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (17, '%PG-08006%', 40, 'Sem comunicação com o banco de dados. Verifique a rede e tente novamente.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (18, '%PG-08001%', 40, 'Sem comunicação com o banco de dados. Verifique a rede e tente novamente.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (19, '%ORA-01017%', 50, 'Usuário ou senha do banco de dados inválidos.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (20, '%PG-28P01%', 40, 'Usuário ou senha do banco de dados inválidos.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (21, '%ORA-00942%', 50, 'Tabela ou visão não encontrada no banco de dados. Informe o suporte.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (22, '%SQLITE_ERROR: NO SUCH TABLE%', 40, 'Tabela ou visão não encontrada no banco de dados. Informe o suporte.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (23, '%PG-42P01%', 40, 'Tabela ou visão não encontrada no banco de dados. Informe o suporte.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (24, '%ORA-00904%', 50, 'Coluna não encontrada no banco de dados. Informe o suporte.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (25, '%SQLITE_ERROR: NO SUCH COLUMN%', 40, 'Coluna não encontrada no banco de dados. Informe o suporte.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (26, '%PG-42703%', 40, 'Coluna não encontrada no banco de dados. Informe o suporte.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (27, '%ORA-01722%', 50, 'Valor numérico inválido.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (28, '%PG-22P02%', 40, 'Valor informado em formato inválido.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (29, '%ORA-01031%', 50, 'Usuário sem permissão para esta operação.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (30, '%PG-42501%', 40, 'Usuário sem permissão para esta operação.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (31, '%ORA-01013%', 50, 'Operação cancelada pelo usuário.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (32, '%PG-57014%', 40, 'Operação cancelada.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (33, '%SQLITE_CONSTRAINT_PRIMARYKEY%', 40, 'Registro já cadastrado: o valor informado já existe.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (34, '%PG-23503%', 40, 'Operação não permitida: o registro está relacionado a outros dados.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (35, '%SQLITE_LOCKED%', 40, 'Registro em uso por outro usuário. Aguarde e tente novamente.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (36, '%PG-57P01%', 40, 'Sem comunicação com o banco de dados. Verifique a rede e tente novamente.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (37, '%PG-57P02%', 40, 'Sem comunicação com o banco de dados. Verifique a rede e tente novamente.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (38, '%PG-57P03%', 40, 'Sem comunicação com o banco de dados. Verifique a rede e tente novamente.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (39, '%PG-08004%', 40, 'Sem comunicação com o banco de dados. Verifique a rede e tente novamente.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (40, '%PG-28000%', 40, 'Usuário ou senha do banco de dados inválidos.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (41, '%PG-22007%', 40, 'Valor informado em formato inválido.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (42, '%SQLITE_AUTH%', 40, 'Usuário sem permissão para esta operação.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (43, '%SQLITE_INTERRUPT%', 40, 'Operação cancelada.');
