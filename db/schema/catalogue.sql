-- Operator messages for raw failure texts. Patterns are LIKE patterns matched against the
-- upper-cased failure text; the highest PRIORIDADE wins, then the lowest id.
-- %TEXTO% stands for the failure's first line without its leading error code.
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (1, '%ORA-20___:%', 10, '%TEXTO%');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (2, '%ORA-00001%', 50, 'Registro já cadastrado: o valor informado já existe.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (3, '%UNIQUE CONSTRAINT%', 40, 'Registro já cadastrado: o valor informado já existe.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (4, '%DUPLICATE KEY%', 40, 'Registro já cadastrado: o valor informado já existe.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (5, '%ORA-02292%', 50, 'O registro não pode ser excluído: há outros registros que dependem dele.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (6, '%ORA-02291%', 50, 'Registro relacionado não encontrado: verifique os códigos informados.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (7, '%FOREIGN KEY%', 40, 'Operação não permitida: o registro está relacionado a outros dados.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (8, '%ORA-01400%', 50, 'Campo obrigatório não informado.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (9, '%NOT NULL CONSTRAINT%', 40, 'Campo obrigatório não informado.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (10, '%VIOLATES NOT-NULL%', 40, 'Campo obrigatório não informado.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (11, '%ORA-00054%', 50, 'Registro em uso por outro usuário. Aguarde e tente novamente.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (12, '%DATABASE IS LOCKED%', 40, 'Registro em uso por outro usuário. Aguarde e tente novamente.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (13, '%LOCK%TIMEOUT%', 40, 'Registro em uso por outro usuário. Aguarde e tente novamente.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (14, '%ORA-03113%', 50, 'Sem comunicação com o banco de dados. Verifique a rede e tente novamente.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (15, '%ORA-03114%', 50, 'Sem comunicação com o banco de dados. Verifique a rede e tente novamente.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (16, '%ORA-12541%', 50, 'Sem comunicação com o banco de dados. Verifique a rede e tente novamente.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (17, '%SERVER CLOSED THE CONNECTION%', 40, 'Sem comunicação com o banco de dados. Verifique a rede e tente novamente.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (18, '%COULD NOT CONNECT%', 40, 'Sem comunicação com o banco de dados. Verifique a rede e tente novamente.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (19, '%ORA-01017%', 50, 'Usuário ou senha do banco de dados inválidos.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (20, '%PASSWORD AUTHENTICATION FAILED%', 40, 'Usuário ou senha do banco de dados inválidos.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (21, '%ORA-00942%', 50, 'Tabela ou visão não encontrada no banco de dados. Informe o suporte.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (22, '%NO SUCH TABLE%', 40, 'Tabela ou visão não encontrada no banco de dados. Informe o suporte.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (23, '%RELATION%DOES NOT EXIST%', 40, 'Tabela ou visão não encontrada no banco de dados. Informe o suporte.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (24, '%ORA-00904%', 50, 'Coluna não encontrada no banco de dados. Informe o suporte.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (25, '%NO SUCH COLUMN%', 40, 'Coluna não encontrada no banco de dados. Informe o suporte.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (26, '%COLUMN%DOES NOT EXIST%', 40, 'Coluna não encontrada no banco de dados. Informe o suporte.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (27, '%ORA-01722%', 50, 'Valor numérico inválido.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (28, '%INVALID INPUT SYNTAX%', 40, 'Valor informado em formato inválido.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (29, '%ORA-01031%', 50, 'Usuário sem permissão para esta operação.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (30, '%PERMISSION DENIED%', 40, 'Usuário sem permissão para esta operação.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (31, '%ORA-01013%', 50, 'Operação cancelada pelo usuário.');
INSERT INTO vorna.mensagem_erro_catalogo (id_mensagem_erro, padrao, prioridade, mensagem) VALUES (32, '%CANCELING STATEMENT%', 40, 'Operação cancelada.');
